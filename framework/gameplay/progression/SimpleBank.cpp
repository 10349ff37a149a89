/*
 * Keeps the amount in memory and writes it through to the save store. Init loads it and announces
 * it; AddMoney, OverrideMoney and a successful Purchase end in Store, so a handler of the event
 * finds the new amount in both places.
 */
#include "framework/gameplay/progression/SimpleBank.h"

#include <string>

#include "engine/core/Log.h"
#include "framework/core/Orvane.h"
#include "framework/core/Saturating.h"

namespace OVGameplay {

void SimpleBank::Init() {
    m_money = Orvane::GetLong(KEY_MONEY, 0);
    MoneyValueChanged.Invoke(m_money);
}

void SimpleBank::AddMoney(int64_t money, std::string_view) {
    bool held = false;
    const int64_t sum = OVCore::Math::SaturatingAdd(m_money, money, &held);
    // Only the warning is limited to once; the held sum is stored each time.
    if (held && !m_limitReported) {
        m_limitReported = true;
        engine::Log::Warning("SimpleBank: adding " + std::to_string(money) + " to " + std::to_string(m_money) +
                                 " passes the 64-bit limit; the bank stays at " + std::to_string(sum),
                             &Owner());
    }
    Store(sum);
}

void SimpleBank::OverrideMoney(int64_t money) { Store(money); }

bool SimpleBank::Purchase(int64_t cost) {
    if (cost < 0) {
        engine::Log::Error("SimpleBank: a purchase with the negative cost " + std::to_string(cost) + " is refused", &Owner());
        return false;
    }
    if (m_money < cost) return false;
    // Cost lies between 0 and m_money here, so the subtraction cannot overflow or go below zero.
    Store(m_money - cost);
    return true;
}

void SimpleBank::Store(int64_t money) {
    m_money = money;
    Orvane::SetLong(KEY_MONEY, m_money);
    MoneyValueChanged.Invoke(m_money);
}

}  // namespace OVGameplay
