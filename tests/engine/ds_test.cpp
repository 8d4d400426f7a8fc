/*
 * Exercises the container store through its public calls: per-kind ids, calls on dead ids, and the
 * rules of lists, maps, queues, stacks, priority queues and grids, then `clear_all` and
 * `describe`. Each test gets a fresh `DsTest` fixture whose store is empty, so the ids asserted
 * below count from zero. Grid results are compared as nested vectors indexed [y][x], built by the
 * fixture's helpers. Error reports are checked with `ErrorCapture`, which counts "runner error:"
 * lines written to stderr between its construction and `count()`.
 */
#include "engine/core/ds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/api/ds.h"
#include "engine/core/instance.h"
#include "engine/core/strings.h"
#include "error_capture.h"

namespace {

using engine::DsKind;
using engine::Value;

class DsTest : public testing::Test {
protected:
    // Fresh in each test, so an expectation such as `list_create() == 0` holds whatever earlier
    // tests created.
    engine::DsStore ds;

    // Reads a grid as rows of reals, for compact comparisons.
    std::vector<std::vector<double>> cells(double g) {
        // The outer vector holds rows (y) and each inner one holds columns (x), so {{0,1},{10,11}}
        // means row 0 is 0,1. A grid with height 0 gives an empty outer vector.
        std::vector<std::vector<double>> out;
        for (int y = 0; y < ds.grid_height(g); ++y) {
            out.emplace_back();
            for (int x = 0; x < ds.grid_width(g); ++x)
                out.back().push_back(ds.grid_get(g, x, y).real());
        }
        return out;
    }
    // A w x h grid whose cell (x, y) holds 10 * y + x.
    double numbered_grid(int w, int h) {
        // The value 10 * y + x shows where a cell came from after a copy or resize; for example 21
        // is x=1, y=2. Values stay distinct while w is at most 10.
        double g = ds.grid_create(w, h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) ds.grid_set(g, x, y, 10 * y + x);
        }
        return g;
    }
};

// Trace: lists 0, 1 and 2 are created, then 1 and 0 are destroyed. New lists take the lowest free
// id, so they get 0, then 1, then 3, because 2 is still live. That leaves four live lists.
TEST_F(DsTest, IdsPerKindStartAtZeroAndReuseLowestFree) {
    EXPECT_EQ(ds.list_create(), 0);
    EXPECT_EQ(ds.list_create(), 1);
    EXPECT_EQ(ds.list_create(), 2);
    EXPECT_EQ(ds.map_create(), 0);  // its own id space
    ds.list_destroy(1);
    ds.list_destroy(0);
    EXPECT_FALSE(ds.exists(0, DsKind::List));
    EXPECT_TRUE(ds.exists(0, DsKind::Map));
    EXPECT_EQ(ds.list_create(), 0);
    EXPECT_EQ(ds.list_create(), 1);
    EXPECT_EQ(ds.list_create(), 3);
    EXPECT_EQ(ds.live(DsKind::List), 4u);
}

// The list is destroyed while it still holds an entry, and its id is then reused.
TEST_F(DsTest, ReusedIdStartsEmpty) {
    double old = ds.list_create();
    ds.list_add(old, "stale");
    ds.list_destroy(old);
    double fresh = ds.list_create();
    // ASSERT, because the emptiness checks below only mean something if the id really was reused.
    ASSERT_EQ(fresh, old);
    EXPECT_EQ(ds.list_size(fresh), 0);
    EXPECT_TRUE(ds.list_find_value(fresh, 0).is_undefined());
}

TEST_F(DsTest, DeadIdsReportAndGiveNeutralValues) {
    double l = ds.list_create();
    ds.list_destroy(l);
    double q = ds.queue_create();
    ds.queue_destroy(q);
    // The capture starts after the valid creates and destroys, so only the nine calls below can
    // add to the count. Map 5 and priority -1 were never created, and NaN or 1e300 are not usable
    // ids.
    ErrorCapture errors;
    ds.list_add(l, 1);
    // A dead id gives 0 for a size and undefined for a value, so play can go on.
    EXPECT_EQ(ds.list_size(l), 0);
    EXPECT_TRUE(ds.list_find_value(l, 0).is_undefined());
    EXPECT_TRUE(ds.map_find_value(5, "k").is_undefined());
    EXPECT_TRUE(ds.queue_dequeue(q).is_undefined());
    EXPECT_TRUE(ds.priority_delete_min(-1).is_undefined());
    EXPECT_EQ(ds.grid_width(std::nan("")), 0);
    ds.list_destroy(l);  // destroying twice
    ds.stack_push(1e300, 1);
    EXPECT_EQ(errors.count(), 9);  // one per call
}

TEST_F(DsTest, IdsAreRealsWithTheFractionCutOff) {
    double l = ds.list_create();
    // Both the id and the index lose their fraction: l + 0.7 names list l, and 0.9 names index 0.
    ds.list_add(l + 0.7, "x");
    EXPECT_EQ(ds.list_find_value(l, 0.9).str(), "x");
}

TEST_F(DsTest, ListAddFindDelete) {
    double l = ds.list_create();
    for (const char* s : {"a", "b", "c", "d"}) ds.list_add(l, s);
    // Deletes "b", leaving a, c, d.
    ds.list_delete(l, 1);
    EXPECT_EQ(ds.list_size(l), 3);
    EXPECT_EQ(ds.list_find_value(l, 1).str(), "c");  // later entries moved down
    EXPECT_EQ(ds.list_find_index(l, "d"), 2);
    EXPECT_EQ(ds.list_find_index(l, "b"), -1);
    ErrorCapture errors;
    ds.list_delete(l, 7);  // out of range: nothing, no error
    EXPECT_TRUE(ds.list_find_value(l, 3).is_undefined());
    EXPECT_EQ(errors.count(), 0);
    // Insert gives z, a, c, d. Replace then sets index 3, the "d", to "y".
    ds.list_insert(l, 0, "z");
    ds.list_replace(l, 3, "y");
    EXPECT_EQ(ds.list_find_value(l, 0).str(), "z");
    EXPECT_EQ(ds.list_find_value(l, 3).str(), "y");
    ds.list_clear(l);
    EXPECT_TRUE(ds.list_empty(l));
}

// An array is held by reference, so writing through the value found in the list changes `record`.
// A string is held as a copy, so changing `text` after adding it does not change the list.
TEST_F(DsTest, ContainersShareArraysAndCopyStrings) {
    double l = ds.list_create();
    Value record = Value::make_array(3);
    std::string text = "abc";
    ds.list_add(l, record);
    ds.list_add(l, text);
    text[0] = 'X';
    engine::array_set(ds.list_find_value(l, 0), 1, 5);
    EXPECT_EQ(record.get(1), 5);  // the list holds the caller's array
    EXPECT_EQ(ds.list_find_value(l, 1).str(), "abc");
}

TEST_F(DsTest, MapBasics) {
    double m = ds.map_create();
    // `map_add` gives true only when the key was absent.
    EXPECT_TRUE(ds.map_add(m, 1, "one"));
    EXPECT_FALSE(ds.map_add(m, 1, "uno"));  // add never replaces
    EXPECT_EQ(ds.map_find_value(m, 1).str(), "one");
    ds.map_replace(m, 1, "uno");
    ds.map_replace(m, "new", 2);  // replace adds a missing key
    EXPECT_EQ(ds.map_find_value(m, 1).str(), "uno");
    EXPECT_EQ(ds.map_find_value(m, "new"), 2);
    EXPECT_TRUE(ds.map_find_value(m, "missing").is_undefined());
    EXPECT_TRUE(ds.map_find_value(m, "1").is_undefined());  // "1" and 1 are different keys
    // -0.0 + 1 is 1.0, so this finds the key 1.
    EXPECT_TRUE(ds.map_exists(m, -0.0 + 1));
    ErrorCapture errors;
    // Deleting a missing key is silent, unlike a call on a dead id.
    ds.map_delete(m, "missing");
    EXPECT_EQ(errors.count(), 0);
    ds.map_delete(m, 1);
    EXPECT_FALSE(ds.map_exists(m, 1));
    EXPECT_EQ(ds.map_size(m), 1);
    ds.map_clear(m);
    EXPECT_TRUE(ds.map_empty(m));
}

TEST_F(DsTest, MapWalksKeysInInsertionOrder) {
    double m = ds.map_create();
    // Keys are inserted as 30, b, 10, a. After 10 is deleted the walk should give 30, b, a, with
    // the number 30 turned into the string "30".
    for (Value k : {Value(30), Value("b"), Value(10), Value("a")}) ds.map_set(m, k, 0);
    ds.map_set(m, 30, 1);  // replacing keeps the place
    ds.map_delete(m, 10);
    std::vector<std::string> order;
    // The walk stops on undefined, which `map_find_next` gives after the last key.
    for (Value k = ds.map_find_first(m); !k.is_undefined(); k = ds.map_find_next(m, k)) {
        order.push_back(engine::string(k));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"30", "b", "a"}));
    EXPECT_TRUE(ds.map_find_next(m, "a").is_undefined());
    EXPECT_TRUE(ds.map_find_next(m, 10).is_undefined());  // a deleted key
    // Stepping back from "b" finds 30, the key before it in insertion order.
    EXPECT_EQ(ds.map_find_previous(m, "b"), 30);
    EXPECT_TRUE(ds.map_find_first(ds.map_create()).is_undefined());
}

// Each delete of the first key must shrink the map, otherwise this loop never ends.
TEST_F(DsTest, MapEmptiedByTakingTheFirstKey) {
    double m = ds.map_create();
    for (int k = 0; k < 5; ++k) ds.map_set(m, k, k);
    int taken = 0;
    while (!ds.map_empty(m)) {
        ds.map_delete(m, ds.map_find_first(m));
        ++taken;
    }
    EXPECT_EQ(taken, 5);
}

// An undefined key and an array key are each reported once, and nothing is stored.
TEST_F(DsTest, MapRejectsBadKeys) {
    double m = ds.map_create();
    ErrorCapture errors;
    ds.map_set(m, engine::undefined, 1);
    ds.map_set(m, Value::make_array(1), 1);
    EXPECT_EQ(errors.count(), 2);
    EXPECT_EQ(ds.map_size(m), 0);
}

// The queue gives values back in the order they went in, and the stack gives the newest first.
// Both give undefined once empty.
TEST_F(DsTest, QueueAndStack) {
    double q = ds.queue_create();
    ds.queue_enqueue(q, 1);
    ds.queue_enqueue(q, 2);
    ds.queue_enqueue(q, 3);
    EXPECT_EQ(ds.queue_head(q), 1);
    EXPECT_EQ(ds.queue_tail(q), 3);
    EXPECT_EQ(ds.queue_dequeue(q), 1);
    EXPECT_EQ(ds.queue_dequeue(q), 2);
    EXPECT_EQ(ds.queue_size(q), 1);
    EXPECT_EQ(ds.queue_dequeue(q), 3);
    EXPECT_TRUE(ds.queue_empty(q));
    EXPECT_TRUE(ds.queue_dequeue(q).is_undefined());

    double s = ds.stack_create();
    ds.stack_push(s, 1);
    ds.stack_push(s, 2);
    EXPECT_EQ(ds.stack_top(s), 2);
    EXPECT_EQ(ds.stack_pop(s), 2);
    EXPECT_EQ(ds.stack_pop(s), 1);
    EXPECT_TRUE(ds.stack_pop(s).is_undefined());
}

// The priorities are 3, 1, 1, 2 and 9. Removal goes 1, 1, 2, 3, 9, with the two priority-1 entries
// coming out in insertion order. The same value may be held twice at different priorities.
TEST_F(DsTest, PriorityWithDuplicates) {
    double p = ds.priority_create();
    ds.priority_add(p, "late3", 3);
    ds.priority_add(p, "first1", 1);
    ds.priority_add(p, "second1", 1);
    ds.priority_add(p, "first1", 2);  // same value again, other priority
    ds.priority_add(p, "max", 9);
    EXPECT_EQ(ds.priority_size(p), 5);
    EXPECT_EQ(ds.priority_find_max(p).str(), "max");
    EXPECT_EQ(ds.priority_find_priority(p, "first1"), 1);
    std::vector<std::string> out;
    while (!ds.priority_empty(p)) out.push_back(ds.priority_delete_min(p).str());
    EXPECT_EQ(out, (std::vector<std::string>{"first1", "second1", "first1", "late3", "max"}));
    EXPECT_TRUE(ds.priority_delete_min(p).is_undefined());
}

TEST_F(DsTest, PriorityChangeAndDeleteValue) {
    double p = ds.priority_create();
    ds.priority_add(p, 10, 10);
    ds.priority_add(p, 20, 20);
    // Moving 20 to priority 5 puts it below 10, so it becomes the minimum.
    ds.priority_change_priority(p, 20, 5);
    EXPECT_EQ(ds.priority_find_min(p), 20);
    ds.priority_delete_value(p, 20);
    EXPECT_EQ(ds.priority_find_min(p), 10);
    EXPECT_EQ(ds.priority_size(p), 1);
}

TEST_F(DsTest, GridResizeKeepsCells) {
    double g = numbered_grid(3, 2);
    // A 3x2 grid becomes 2x3. The overlap with x<2 and y<2 is kept, column 2 is dropped, and the
    // new row 2 is zero.
    ds.grid_resize(g, 2, 3);
    EXPECT_EQ(cells(g), (std::vector<std::vector<double>>{{0, 1}, {10, 11}, {0, 0}}));
    double empty = ds.grid_create(4, 0);  // a grid with no rows is valid
    EXPECT_EQ(ds.grid_width(empty), 4);
    EXPECT_EQ(ds.grid_height(empty), 0);
}

TEST_F(DsTest, GridCopyTakesSizeAndCells) {
    double src = numbered_grid(2, 2);
    double dest = ds.grid_create(5, 5);
    // The destination takes the source's 2x2 size. The later write to the source leaves the
    // destination at 0, so cells are copied, not shared.
    ds.grid_copy(dest, src);
    EXPECT_EQ(cells(dest), cells(src));
    ds.grid_set(src, 0, 0, 99);
    EXPECT_EQ(ds.grid_get(dest, 0, 0), 0);
}

TEST_F(DsTest, GridSetRegionIsClippedAndTakesEitherCornerOrder) {
    double g = ds.grid_create(3, 3);
    // The corners (5,-1) and (1,0) are put in order as x 1..5 and y -1..0. Clipped to the 3x3
    // grid, that is x 1..2 on row 0.
    ds.grid_set_region(g, 5, -1, 1, 0, 7);  // x 1..5 and y -1..0, clipped
    EXPECT_EQ(cells(g), (std::vector<std::vector<double>>{{0, 7, 7}, {0, 0, 0}, {0, 0, 0}}));
}

// The source and target overlap within one grid, so each case checks that the copy reads cells as
// they were before any write. In "down", row 1 gets the old row 0 and row 2 gets the old row 1.
// Copying top-down in place would put 0,1,2 into row 2 instead. Both clip cases move only the
// source cell (0,0) to (2,2).
TEST_F(DsTest, GridRegionCopyOverlappingWithinOneGrid) {
    struct Case {
        const char* name;
        double x1, y1, x2, y2, x, y;
        std::vector<std::vector<double>> out;
    };
    const Case cases[] = {
        // Rows 1..2 up by one: deleting row 0.
        {"up", 0, 1, 2, 2, 0, 0, {{10, 11, 12}, {20, 21, 22}, {20, 21, 22}}},
        // Rows 0..1 down by one: inserting at row 0.
        {"down", 0, 0, 2, 1, 0, 1, {{0, 1, 2}, {0, 1, 2}, {10, 11, 12}}},
        // Columns 0..1 right by one.
        {"right", 0, 0, 1, 2, 1, 0, {{0, 0, 1}, {10, 10, 11}, {20, 20, 21}}},
        // Target cells outside the grid are dropped.
        {"clip dest", 0, 0, 2, 2, 2, 2, {{0, 1, 2}, {10, 11, 12}, {20, 21, 0}}},
        // Source cells outside the grid are skipped, the rest keep their offset.
        {"clip src", -1, -1, 0, 0, 1, 1, {{0, 1, 2}, {10, 11, 12}, {20, 21, 0}}},
    };
    for (const auto& c : cases) {
        // Each case starts from the same numbered grid and destroys it afterwards, so the store
        // holds one grid at a time.
        double g = numbered_grid(3, 3);
        ds.grid_set_grid_region(g, g, c.x1, c.y1, c.x2, c.y2, c.x, c.y);
        EXPECT_EQ(cells(g), c.out) << c.name;
        ds.grid_destroy(g);
    }
}

TEST_F(DsTest, GridDeleteRowLikeTheUtilityScript) {
    // Clear the row, move the rows below it up by one, drop the last row.
    double g = numbered_grid(2, 4);
    const double row = 1, w = 2, h = 4;
    ds.grid_set_region(g, 0, row, w - 1, row, 0);
    // Rows 2..3 are copied up onto rows 1..2. The resize then drops row 3, which still holds the
    // old 30,31.
    ds.grid_set_grid_region(g, g, 0, row + 1, w - 1, h - 1, 0, row);
    ds.grid_resize(g, w, h - 1);
    EXPECT_EQ(cells(g), (std::vector<std::vector<double>>{{0, 1}, {20, 21}, {30, 31}}));
}

TEST_F(DsTest, GridOutOfRangeCellReports) {
    double g = ds.grid_create(2, 2);
    ErrorCapture errors;
    // x = 2 is one past the width of 2. Both this read and the write at x = -1 are reported, and
    // the read gives undefined.
    EXPECT_TRUE(ds.grid_get(g, 2, 0).is_undefined());
    ds.grid_set(g, -1, 0, 5);
    EXPECT_EQ(errors.count(), 2);
}

TEST_F(DsTest, ClearAllFreesEverything) {
    ds.list_create();
    ds.map_create();
    ds.grid_create(1, 1);
    // Every kind is freed, so list ids start again from 0.
    ds.clear_all();
    EXPECT_EQ(ds.live(DsKind::List) + ds.live(DsKind::Map) + ds.live(DsKind::Grid), 0u);
    EXPECT_EQ(ds.list_create(), 0);
}

}  // namespace

namespace {

// The dump's view of the structures: every live one, in a fixed order, each value under its
// place and kind.
TEST_F(DsTest, DescribeListsEveryLiveStructureInOrder) {
    // Each callback is recorded as "name=value", with text in quotes so strings and numbers
    // differ. An undefined map value therefore arrives as the text 'undefined'.
    struct Lines : engine::VarSink {
        std::vector<std::string> all;
        void number(std::string_view n, double v) override {
            all.push_back(std::string(n) + "=" + engine::string(v));
        }
        void text(std::string_view n, std::string_view v) override {
            all.push_back(std::string(n) + "='" + std::string(v) + "'");
        }
    };
    const double gone = ds.list_create();
    const double l = ds.list_create();
    ds.list_add(l, 5);
    ds.list_add(l, "five");
    ds.list_destroy(gone);  // not listed, and its id is not shifted onto the next
    const double m = ds.map_create();
    ds.map_set(m, "b", 1);
    ds.map_set(m, 2, engine::undefined);
    ds.map_set(m, "b", 3);  // keeps its place
    const double g = numbered_grid(2, 2);
    const double p = ds.priority_create();
    ds.priority_add(p, "late", 9);
    ds.priority_add(p, "early", 1);
    Value a = Value::make_array(2, 7);
    ds.stack_push(ds.stack_create(), a);
    // These pin the ids the expected names use. l is 1 because `gone` took 0. The other kinds have
    // their own ids, each starting at 0.
    ASSERT_EQ(l, 1);
    ASSERT_EQ(m, 0);
    ASSERT_EQ(g, 0);
    ASSERT_EQ(p, 0);

    Lines out;
    ds.describe(out);
    // Kinds appear in the order list, stack, map, grid, priority, and the queue kind, with nothing
    // live, adds nothing. The pushed array is listed element by element under its stack entry.
    // Grid cells are named [x][y] but listed row by row. Map entries keep insertion order, so "b"
    // stays first after its value was replaced. Priority entries are listed by priority, so
    // "early" comes before "late" though it was added second.
    const std::vector<std::string> want = {
        "list[1].size=2",
        "list[1][0]=5",
        "list[1][1]='five'",
        "stack[0].size=1",
        "stack[0][0][0]=7",
        "stack[0][0][1]=7",
        "map[0].size=2",
        "map[0][0].key='b'",
        "map[0][0].value=3",
        "map[0][1].key=2",
        "map[0][1].value='undefined'",
        "grid[0].width=2",
        "grid[0].height=2",
        "grid[0][0][0]=0",
        "grid[0][1][0]=1",
        "grid[0][0][1]=10",
        "grid[0][1][1]=11",
        "priority[0].size=2",
        "priority[0][0].priority=1",
        "priority[0][0].value='early'",
        "priority[0][1].priority=9",
        "priority[0][1].value='late'",
    };
    EXPECT_EQ(out.all, want);
}

}  // namespace
