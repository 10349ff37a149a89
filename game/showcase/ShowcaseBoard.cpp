/*
 * Shows one page at a time by swapping a root object. Each opening hides and destroys the old
 * root, creates another, updates the label and tab tints, and then lets the page's builder fill
 * the root.
 */
#include "game/showcase/ShowcaseBoard.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

void ShowcaseBoard::OnStart() { Open(m_firstPage); }

void ShowcaseBoard::Open(int index) {
    if (index < 0 || index >= static_cast<int>(m_pages.size())) return;
    engine::Runtime& rt = GetRuntime();
    if (engine::SceneObject* old = m_root.Get()) {
        // Gone from view at once; destroyed with the frame's other destroys.
        old->SetActive(false);
        rt.Destroy(old);
    }
    m_current = index;
    const Page& page = m_pages[static_cast<size_t>(index)];
    engine::SceneObject* root = rt.CreateObject("Page " + page.name);
    m_root = engine::Ref<engine::SceneObject>(root);
    if (engine::ui::Text* label = m_label.Get()) label->SetText(page.line);
    for (size_t i = 0; i < m_tabs.size(); ++i)
        if (engine::ui::Graphic* tab = m_tabs[i].Get()) tab->m_color = static_cast<int>(i) == index ? m_openTabColor : m_tabColor;
    // The builder runs last, so Current and PageRoot already describe the new page if it asks for
    // them.
    if (page.build) page.build(rt, root->GetTransform());
}

engine::Transform* ShowcaseBoard::PageRoot() const {
    engine::SceneObject* root = m_root.Get();
    return root ? &root->GetTransform() : nullptr;
}
