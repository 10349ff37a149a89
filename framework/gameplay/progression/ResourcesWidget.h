#pragma once
// Shows one resource with thousands separators (prefix + "1,234,567" + suffix) and counts to each
// new value of that resource; the resource must be registered before the widget is created.
#include <string>

#include "framework/gameplay/progression/CountingWidget.h"

namespace OVGameplay {

class ResourcesWidget : public CountingWidget {
public:
    engine::Ref<engine::ui::Text> m_currentValue;
    std::string m_resource;
    std::string m_resourcePrefix;
    std::string m_resourceSuffix;

    void OnCreate() override;
    void OnDestroy() override;

protected:
    std::string LabelText(int64_t shown) const override;
    engine::ui::Text* Label() const override { return m_currentValue.Get(); }

private:
    void ResourcesManager_ResourceValueChanged(const std::string& resource, int64_t value);
};

}  // namespace OVGameplay
