#pragma once
// The coin bank: one signed 64-bit amount in the save store, written before every change event.
//
// Sums stop at the 64-bit limits instead of wrapping, with a warning the first time. A negative
// amount added lowers the bank (it may go below zero); a purchase at a negative cost is refused, so
// it can never pay the player. CanAfford only compares: any bank can afford a negative cost.
#include <cstdint>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/SceneSingleton.h"

namespace OVGameplay {

class SimpleBank : public engine::SceneSingleton<SimpleBank> {
public:
    using LongDelegate = engine::Event<int64_t>;

    static constexpr const char* KEY_MONEY = "simple_bank_money";

    // The new amount, after every change and once at initialisation.
    static inline LongDelegate MoneyValueChanged;

    int64_t Money() const { return m_money; }
    // context is the caller's label; unused.
    void AddMoney(int64_t money, std::string_view context = {});
    void OverrideMoney(int64_t money);
    // False, with nothing changed, when the bank holds less than cost or cost is negative.
    bool Purchase(int64_t cost);
    bool CanAfford(int64_t cost) const { return m_money >= cost; }

protected:
    void Init() override;

private:
    void Store(int64_t money);

    int64_t m_money = 0;
    bool m_limitReported = false;
};

}  // namespace OVGameplay
