#pragma once
// Shows the bank's coins (prefix + plain decimal + suffix) and counts to each new amount.
#include <string>

#include "framework/gameplay/progression/CountingWidget.h"

namespace OVGameplay {

class CoinWidget : public CountingWidget {
public:
    engine::Ref<engine::ui::Text> m_currentMoney;
    std::string m_currencyPrefix;
    std::string m_currencySuffix;

    void OnStart() override;
    void OnDestroy() override;

protected:
    std::string LabelText(int64_t shown) const override;
    engine::ui::Text* Label() const override { return m_currentMoney.Get(); }

private:
    void SimpleBank_MoneyValueChanged(int64_t money) { SetValue(money, true); }
};

}  // namespace OVGameplay
