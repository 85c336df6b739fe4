// Panel navigation in the view: the first panel shown on a new page, auto scaling, which panel
// lies next in each direction, and when the list is detected again.
#include <gtest/gtest.h>

#include <vector>

#include "tests/view/panels_pages.h"
#include "view/page_view.h"
#include "view/panels.h"

using pagetest::blank;
using pagetest::Page;
using pagetest::rect;

namespace {

// A page of four filled panels in a 2 x 2 grid, each 296 x 396 page pixels.
Page grid(int w, int h) {
    Page p = blank(w, h);
    const int pw = 296, ph = 396;
    rect(p, 100, 100, 100 + pw - 1, 100 + ph - 1);
    rect(p, w - 100 - pw, 100, w - 101, 100 + ph - 1);
    rect(p, 100, h - 100 - ph, 100 + pw - 1, h - 101);
    rect(p, w - 100 - pw, h - 100 - ph, w - 101, h - 101);
    return p;
}

class PanelsViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_view = PageView{};
        set_screen_area(0, 0, 600, 800);
        g_view.fit_mode = kFitPage;
        g_view.auto_detect_panels = true;
    }
    void TearDown() override { g_view.page = nullptr; }
    // The test keeps its page; the view holds it without owning it.
    void show(const Page &p) { set_page(SharedPage(SharedPage(), p.get())); }
};

TEST_F(PanelsViewTest, AutoScalingFitsThePanelToTheScreenArea) {
    Page p = grid(1200, 1600);
    g_view.auto_scale_panels = true;
    show(p);
    ASSERT_TRUE(g_view.panel_mode);
    ASSERT_EQ(g_view.panels.size(), 4u);
    EXPECT_EQ(g_view.current_panel, 0);
    EXPECT_DOUBLE_EQ(g_view.scale, 2.0); // min(592 / 296, 792 / 396)
    // The panel's centre (248, 298) at scale 2 comes to the centre of the area.
    EXPECT_EQ(g_view.page_rect.x, 300 - 496);
    EXPECT_EQ(g_view.page_rect.y, 400 - 596);
}

TEST_F(PanelsViewTest, WithTheWholePageVisibleNoPanelIsNext) {
    Page p = grid(600, 1100);
    show(p); // fit page: 800 / 1100, every panel on screen
    ASSERT_TRUE(g_view.panel_mode);
    EXPECT_EQ(find_panel(kDirRight), -1);
    EXPECT_EQ(find_panel(kDirLeft), -1);
    EXPECT_EQ(find_panel(kDirHorizontal), -1);
    EXPECT_FALSE(can_step(kDirRight));
}

TEST_F(PanelsViewTest, NeighboursInEachDirection) {
    Page p = grid(1200, 1600);
    g_view.auto_scale_panels = true;
    show(p); // order: top left, top right, bottom left, bottom right
    EXPECT_EQ(find_panel(kDirRight), 1);
    EXPECT_EQ(find_panel(kDirLeft), -1);
    EXPECT_EQ(find_panel(kDirDown), 2);
    EXPECT_EQ(find_panel(kDirUp), -1);
    EXPECT_EQ(find_panel(static_cast<Direction>(0)), -1);
    go_to_panel(kDirRight);
    EXPECT_EQ(g_view.current_panel, 1);
    EXPECT_EQ(find_panel(kDirDown), 3);
    EXPECT_EQ(find_panel(kDirLeft), 0);
    EXPECT_EQ(find_panel(kDirRight), 2); // on along the list: the next row
    go_to_panel(kDirDown);
    EXPECT_EQ(g_view.current_panel, 3);
    EXPECT_EQ(find_panel(kDirUp), 1);
    EXPECT_EQ(find_panel(kDirRight), -1);
}

TEST_F(PanelsViewTest, RightToLeftGoesForwardWithLeft) {
    Page p = grid(1200, 1600);
    g_view.auto_scale_panels = true;
    g_view.reading_direction = kDirLeft;
    show(p);
    ASSERT_EQ(g_view.panels.size(), 4u);
    EXPECT_EQ(g_view.panels[0].x, 1200 - 100 - 296); // top right first
    EXPECT_EQ(find_panel(kDirLeft), 1);
    EXPECT_EQ(find_panel(kDirRight), -1);
}

TEST_F(PanelsViewTest, DirectionChangeDetectsAgainShadeChangeDoesNot) {
    Page p = grid(1200, 1600);
    g_view.auto_scale_panels = true;
    show(p);
    go_to_panel(kDirRight);
    go_to_panel(kDirDown);
    ASSERT_EQ(g_view.current_panel, 3);
    // A new shade is only for the next detection: the same page keeps its list and panel.
    g_view.background_threshold = 0;
    detect_panels();
    EXPECT_EQ(g_view.panels.size(), 4u);
    EXPECT_EQ(g_view.current_panel, 3);
    g_view.background_threshold = 220;
    g_view.reading_direction = kDirLeft;
    detect_panels();
    EXPECT_FALSE(panels_sorted_left_to_right);
    EXPECT_EQ(g_view.current_panel, 0);
    EXPECT_EQ(g_view.panels[0].x, 1200 - 100 - 296);
    EXPECT_EQ(g_view.panels[0].y, 100);
}

TEST_F(PanelsViewTest, NothingFoundLeavesPanelMode) {
    Page p = blank(600, 800);
    rect(p, 10, 10, 40, 40); // too small
    show(p);
    EXPECT_FALSE(g_view.panel_mode);
    EXPECT_TRUE(g_view.panels.empty());
    EXPECT_TRUE(g_view.fill_mask.empty());
    center_on_panel(); // nothing to centre on
    show_current_panel();
}

// Near the page's edge the view stops at the visible page's edge.
TEST_F(PanelsViewTest, CentringStopsAtThePageEdge) {
    Page p = blank(1200, 1600);
    rect(p, 0, 0, 199, 299);
    rect(p, 600, 0, 1199, 1599, 128);
    g_view.fit_mode = kFitActual;
    show(p);
    ASSERT_TRUE(g_view.panel_mode);
    ASSERT_EQ(g_view.panels.size(), 2u);
    EXPECT_EQ(g_view.page_rect.x, 0);
    EXPECT_EQ(g_view.page_rect.y, 0);
    go_to_panel(kDirRight);
    EXPECT_EQ(g_view.current_panel, 1);
    EXPECT_EQ(g_view.page_rect.x, 600 - 1200); // right edge, not the panel's centre
    EXPECT_EQ(g_view.page_rect.y, 400 - 800);  // the panel's centre, well inside the page
}

} // namespace
