#pragma once
// A vertical layout container: stacks its active children top to bottom.
//
// Applied by ApplyLayout (the event system and the draw list call it first). Each child is
// anchored at the container's top edge; its height is its own m_sizeDelta.y (or LayoutElement's
// preferred height). With m_controlChildWidth the child spans the inner width, otherwise it keeps
// its width and is placed by the horizontal part of m_childAlignment. The vertical part of the
// alignment places the whole stack when it is shorter than the container.
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace engine {
class Runtime;
}

namespace engine::ui {

class LayoutElement : public Component {
public:
    float m_preferredHeight = -1.f;  // < 0: use the rectangle's own height
    bool m_ignoreLayout = false;
};

class VerticalLayoutGroup : public Component {
public:
    glm::vec4 m_padding{0.f};  // left, right, top, bottom
    float m_spacing = 0.f;
    TextAnchor m_childAlignment = TextAnchor::UpperCenter;
    bool m_controlChildWidth = true;

    void SetLayout();
    // Height of the stacked children with padding and spacing.
    float PreferredHeight() const;
};

// Applies every active layout group, parents before children.
void ApplyLayout(Runtime& runtime);

}  // namespace engine::ui
