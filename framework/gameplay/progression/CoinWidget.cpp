/*
 * Keeps a coin label in step with the bank: it subscribes on start, counts from the current
 * balance, or 0 without a bank, and unsubscribes on destroy.
 */
#include "framework/gameplay/progression/CoinWidget.h"

#include "framework/gameplay/progression/SimpleBank.h"

namespace OVGameplay {

void CoinWidget::OnStart() {
    SimpleBank::MoneyValueChanged.Add(this, &CoinWidget::SimpleBank_MoneyValueChanged);
    SimpleBank* bank = SimpleBank::Instance();
    StartCounting(bank ? bank->Money() : 0);
}

void CoinWidget::OnDestroy() { SimpleBank::MoneyValueChanged.Remove(this, &CoinWidget::SimpleBank_MoneyValueChanged); }

std::string CoinWidget::LabelText(int64_t shown) const {
    return m_currencyPrefix + std::to_string(shown) + m_currencySuffix;
}

}  // namespace OVGameplay
