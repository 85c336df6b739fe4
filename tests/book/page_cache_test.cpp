// The three-page cache: moves, jumps, neighbours, adjustments, failed decodes.
#include <gtest/gtest.h>
#include <unistd.h>

#include "book/book.h"
#include "image/ibitmap.h"
#include "tests/support/test_support.h"

namespace {

// Page i of the fixture book is a grey PNG 10 + i pixels wide, so a bitmap tells its page.
class PageCache : public ::testing::Test {
  protected:
    void SetUp() override {
        lmqtest::use_fresh_device_root();
        book_init();
        g_book.blank_for_damaged = true;
    }
    void TearDown() override { book_destroy(); }
    void open_pages(int count) {
        dir = lmqtest::make_temp_dir("cache") + "/";
        for (int i = 0; i < count; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "p%02d.png", i);
            lmqtest::write_png_grey(dir + name, 10 + i, 4, lmqtest::solid_grey(10 + i, 4, 100));
        }
        g_book.kind = BookKind::none;
        scan_folder_book(dir, "");
        ASSERT_EQ(page_count(), count);
    }
    void remove_files() {
        for (int i = 0; i < page_count(); ++i)
            unlink(page_path(i).c_str());
    }
    static int page_of(const ibitmap *bm) { return bm ? bm->width - 10 : -1; }
    static int page_of(const SharedPage &bm) { return page_of(bm.get()); }
    std::string dir;
};

TEST_F(PageCache, TurningPastEitherEndChangesNothing) {
    open_pages(3);
    const SharedPage first = current_page().page;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(turn_previous().page, first);
    EXPECT_EQ(g_book.current, 0);
    turn_to(2);
    const SharedPage last = current_page().page;
    EXPECT_EQ(turn_next().page, last);
    EXPECT_EQ(g_book.current, 2);
    EXPECT_EQ(page_of(last), 2);
}

TEST_F(PageCache, TurnNextUsesTheCachedNeighbourWithoutReading) {
    open_pages(5);
    turn_to(2);
    prefetch_neighbours();
    ASSERT_TRUE(neighbours_ready());
    const ibitmap *old_current = g_book.current_bitmap.get();
    const ibitmap *old_next = g_book.next_bitmap.get();
    remove_files(); // a read from now on would give a 10 x 10 blank, not these bitmaps
    EXPECT_EQ(turn_next().page.get(), old_next);
    EXPECT_EQ(g_book.current, 3);
    EXPECT_EQ(g_book.previous_bitmap.get(), old_current);
    EXPECT_EQ(g_book.next_bitmap, nullptr);
    EXPECT_EQ(page_of(turn_previous().page), 2);
    EXPECT_EQ(g_book.current_bitmap.get(), old_current);
    EXPECT_EQ(g_book.next_bitmap.get(), old_next);
}

TEST_F(PageCache, TurnToNeighbourIsATurnAndAJumpEmptiesTheNeighbours) {
    open_pages(10);
    turn_to(2);
    prefetch_neighbours();
    const ibitmap *old_current = g_book.current_bitmap.get();
    const ibitmap *old_next = g_book.next_bitmap.get();
    EXPECT_EQ(turn_to(3).page.get(), old_next);
    EXPECT_EQ(g_book.previous_bitmap.get(), old_current);
    EXPECT_EQ(g_book.next_bitmap, nullptr);

    const SharedPage jumped = turn_to(g_book.current + 5).page;
    EXPECT_EQ(page_of(jumped), 8);
    EXPECT_EQ(g_book.previous_bitmap, nullptr);
    EXPECT_EQ(g_book.next_bitmap, nullptr);
    EXPECT_FALSE(neighbours_ready());

    EXPECT_EQ(turn_to(10).page, jumped); // outside the list: nothing moves
    EXPECT_EQ(turn_to(-1).page, jumped);
    EXPECT_EQ(g_book.current, 8);

    prefetch_neighbours();
    EXPECT_EQ(page_of(g_book.previous_bitmap.get()), 7);
    EXPECT_EQ(page_of(g_book.next_bitmap.get()), 9);
}

TEST_F(PageCache, OnePageBookHasItsNeighboursReadyAndNoPagesGiveNoBitmap) {
    open_pages(1);
    EXPECT_NE(current_page().page, nullptr);
    EXPECT_TRUE(neighbours_ready());

    book_init();
    EXPECT_EQ(g_book.current, -1);
    EXPECT_EQ(current_page().page, nullptr);
    EXPECT_EQ(turn_next().page, nullptr);
    EXPECT_EQ(turn_to(0).page, nullptr);
    EXPECT_EQ(page_name(0), "");
    EXPECT_EQ(page_path(-1), "");
}

TEST_F(PageCache, SameAdjustmentsKeepTheCacheChangedOnesReloadAtOnce) {
    open_pages(4);
    turn_to(1);
    prefetch_neighbours();
    const SharedPage before = g_book.current_bitmap; // held as the view holds its page
    const int grey_before = get_pixel_grey(before.get(), 0, 0);

    set_adjustments(0, 0, 1.0); // what book_init built
    EXPECT_EQ(g_book.current_bitmap, before);
    EXPECT_TRUE(neighbours_ready());

    set_adjustments(64, 0, 1.0);
    ASSERT_NE(g_book.current_bitmap, nullptr);
    EXPECT_NE(g_book.current_bitmap, before);
    // The page held while the cache reloaded is intact (freed, it would trip the sanitizer).
    EXPECT_EQ(get_pixel_grey(before.get(), 0, 0), grey_before);
    EXPECT_EQ(before.use_count(), 1);
    EXPECT_EQ(page_of(g_book.current_bitmap.get()), 1);
    EXPECT_GT(get_pixel_grey(g_book.current_bitmap.get(), 0, 0), grey_before);
    EXPECT_EQ(g_book.previous_bitmap, nullptr);
    EXPECT_EQ(g_book.next_bitmap, nullptr);
}

TEST_F(PageCache, AdjustmentsBeforeTheFirstDecodeDecodeNothingYet) {
    // A book's settings are read before its page is first shown: the change must not decode a
    // page that the jump to the saved page throws away.
    open_pages(4);
    ASSERT_EQ(g_book.current_bitmap, nullptr);
    set_adjustments(0, 0, 1.0);
    const int plain = get_pixel_grey(current_page().page.get(), 0, 0);
    drop_cached_pages();
    set_adjustments(64, 0, 1.0);
    EXPECT_EQ(g_book.current_bitmap, nullptr);
    EXPECT_GT(get_pixel_grey(current_page().page.get(), 0, 0), plain) << "shown with the new table";
}

TEST_F(PageCache, APageHeldOutsideOutlivesItsSlot) {
    open_pages(8);
    SharedPage shown = current_page().page;
    turn_to(5); // a jump drops all three slots
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(page_of(shown), 0) << "still readable after the cache let go of it";
    EXPECT_EQ(shown.use_count(), 1);
    shown = current_page().page;
    drop_cached_pages();
    EXPECT_EQ(page_of(shown), 5);
    shown = turn_to(4).page;
    turn_next(); // the shown page only moves to the previous slot
    EXPECT_EQ(shown, g_book.previous_bitmap);
}

TEST_F(PageCache, PageThatFailsToDecodeIsShownBlankUnlessAPasswordIsBeingAsked) {
    open_pages(2);
    // A PNG signature with nothing valid behind it: listed as a page, rejected by the decoder.
    lmqtest::write_file(page_path(1), std::string("\x89PNG\r\n\x1a\n", 8) + "garbage, not chunks");
    PageLoad blank = load_page(1);
    EXPECT_EQ(blank.status, PageStatus::damaged);
    ASSERT_NE(blank.page, nullptr);
    EXPECT_EQ(blank.page->width, 10);
    EXPECT_EQ(blank.page->height, 10);

    g_book.blank_for_damaged = false; // a password keyboard is open
    PageLoad refused = load_page(1);
    EXPECT_EQ(refused.status, PageStatus::damaged);
    EXPECT_EQ(refused.page, nullptr);
    g_book.blank_for_damaged = true;

    unlink(page_path(1).c_str()); // a folder book's vanished file is shown blank too
    PageLoad gone = load_page(1);
    ASSERT_NE(gone.page, nullptr);
    EXPECT_EQ(gone.page->width, 10);
}

} // namespace
