// Game code opens both namespaces, as the project's own files do: Rect names one type there.
#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/ui/Rect.h"

using namespace engine;
using namespace engine::ui;

namespace {

TEST(RectName, IsTheUiRectUnderBothUsingLines) {
    const Rect r{10.f, 20.f, 30.f, 40.f};
    EXPECT_TRUE(r.Contains({10.f, 20.f}));
    EXPECT_FALSE(r.Contains({40.f, 60.f})) << "max edges are exclusive";
    const ViewportRect full;
    EXPECT_EQ(full.width, 1.f);
    EXPECT_EQ(full.height, 1.f);
}

}  // namespace
