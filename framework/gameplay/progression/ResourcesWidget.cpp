/*
 * Feeds a counting label from one named resource: creation subscribes and starts from the current
 * amount, each later change event for that resource gives a new target, and destruction
 * unsubscribes.
 */
#include "framework/gameplay/progression/ResourcesWidget.h"

#include "framework/core/TextFormat.h"
#include "framework/gameplay/progression/ResourcesManager.h"

namespace OVGameplay {

void ResourcesWidget::OnCreate() {
    ResourcesManager::ResourceValueChanged.Add(this, &ResourcesWidget::ResourcesManager_ResourceValueChanged);
    StartCounting(ResourcesManager::Instance()->GetResource(m_resource));
}

void ResourcesWidget::OnDestroy() {
    ResourcesManager::ResourceValueChanged.Remove(this, &ResourcesWidget::ResourcesManager_ResourceValueChanged);
}

void ResourcesWidget::ResourcesManager_ResourceValueChanged(const std::string& resource, int64_t value) {
    // The event is shared by all resources, so changes to others are dropped here.
    if (resource == m_resource) SetValue(value, true);
}

std::string ResourcesWidget::LabelText(int64_t shown) const {
    return m_resourcePrefix + OVCore::TextFormat::Format("{0:n0}", shown) + m_resourceSuffix;
}

}  // namespace OVGameplay
