#pragma once
// The showcase's tabs: one page per framework service. Opening a page destroys the objects of the
// page shown and builds the new one under a fresh root, so pages never see each other's leftovers.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

class ShowcaseBoard : public engine::Component {
public:
    struct Page {
        std::string name;
        std::string line;  // what the page shows, in one line
        std::function<void(engine::Runtime&, engine::Transform& root)> build;
    };

    std::vector<Page> m_pages;
    int m_firstPage = 0;                               // opened by the first-frame hook
    engine::Ref<engine::ui::Text> m_label;             // shows the open page's line
    std::vector<engine::Ref<engine::ui::Graphic>> m_tabs;  // one per page, tinted when open
    glm::vec4 m_tabColor{1.f}, m_openTabColor{1.f};

    void OnStart() override;
    // Out-of-range indexes are ignored; opening the open page builds it again.
    void Open(int index);
    int Current() const { return m_current; }
    engine::Transform* PageRoot() const;

private:
    int m_current = -1;
    engine::Ref<engine::SceneObject> m_root;
};
