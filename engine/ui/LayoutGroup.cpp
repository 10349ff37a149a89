/*
 * Stacks the children of a vertical group by writing their anchors, size and anchored position.
 * ApplyLayout goes through the groups by depth in the hierarchy, so a nested group reads its own
 * Size() after its parent has set it. The height sum and the placement use the same child filter,
 * so they agree on who takes up room. The results stay in the children's RectTransforms until the
 * next pass writes them again.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {

struct Child {
    RectTransform* rect;
    float height;
};

std::vector<Child> LayoutChildren(const VerticalLayoutGroup& group) {
    std::vector<Child> out;
    for (Transform* t : group.GetTransform().Children()) {
        SceneObject& o = t->Owner();
        if (!o.ActiveSelf()) continue;
        auto* rect = o.GetComponent<RectTransform>();
        if (!rect) continue;
        auto* element = o.GetComponent<LayoutElement>();
        if (element && element->Enabled() && element->m_ignoreLayout) continue;
        // SetLayout writes this height back to m_sizeDelta.y, so a preferred height remains the
        // rectangle's own height after the element is disabled.
        float h = element && element->Enabled() && element->m_preferredHeight >= 0.f ? element->m_preferredHeight : rect->m_sizeDelta.y;
        out.push_back({rect, h});
    }
    return out;
}

int Depth(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.Parent(); p; p = p->Parent()) ++d;
    return d;
}

}  // namespace

float VerticalLayoutGroup::PreferredHeight() const {
    auto children = LayoutChildren(*this);
    float h = m_padding.z + m_padding.w;
    for (auto& c : children) h += c.height;
    if (children.size() > 1) h += m_spacing * static_cast<float>(children.size() - 1);
    return h;
}

void VerticalLayoutGroup::SetLayout() {
    auto* self = GetComponent<RectTransform>();
    if (!self) return;
    const glm::vec2 size = self->Size();
    const float padL = m_padding.x, padR = m_padding.y, padT = m_padding.z;
    auto children = LayoutChildren(*this);
    int a = static_cast<int>(m_childAlignment);
    int column = a % 3, row = a / 3;
    // PreferredHeight includes both vertical paddings. With a height of 200 and 120 preferred, a
    // middle stack starts 40 below the padding; a negative value lets it spill over.
    float free = size.y - PreferredHeight();
    float y = padT + (row == 1 ? free * 0.5f : row == 2 ? free : 0.f);  // distance from the top edge
    for (const Child& c : children) {
        RectTransform& r = *c.rect;
        const glm::vec2 pv = r.m_pivot;
        glm::vec2 pos;
        if (m_controlChildWidth) {
            r.m_anchorMin.x = 0.f;
            r.m_anchorMax.x = 1.f;
            r.m_sizeDelta.x = -(padL + padR);
            // Takes back the pivot's share of the narrowing. Paddings 10 and 30 with pivot 0.5
            // give -10, so in a width of 200 the child spans 10 to 170.
            pos.x = padL - pv.x * (padL + padR);
        } else {
            float w = r.m_sizeDelta.x;
            float anchor = column * 0.5f;
            r.m_anchorMin.x = r.m_anchorMax.x = anchor;
            if (column == 0) pos.x = padL + pv.x * w;
            else if (column == 1) pos.x = (padL - padR) * 0.5f + (pv.x - 0.5f) * w;
            else pos.x = -padR - (1.f - pv.x) * w;
        }
        r.m_anchorMin.y = r.m_anchorMax.y = 1.f;
        r.m_sizeDelta.y = c.height;
        pos.y = -y - (1.f - pv.y) * c.height;
        r.SetAnchoredPosition(pos);
        y += c.height + m_spacing;
    }
}

void ApplyLayout(Runtime& runtime) {
    auto groups = runtime.FindObjectsOfType<VerticalLayoutGroup>();
    if (groups.empty()) return;
    // Parents first: a child group's size comes from its parent's layout.
    std::stable_sort(groups.begin(), groups.end(), [](auto* a, auto* b) { return Depth(a->GetTransform()) < Depth(b->GetTransform()); });
    for (auto* g : groups)
        if (g->IsActiveAndEnabled()) g->SetLayout();
}

}  // namespace engine::ui
