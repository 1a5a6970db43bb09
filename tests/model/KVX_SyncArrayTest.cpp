/*
 * Checks the contract of KVX_SyncArray on one thread: lookup, appending, removal, and the lifetime
 * of the elements. The int tests fill an array through ArrayOf and compare it as a plain vector
 * through Contents, so one comparison covers both count and order. Two probe types look inside the
 * array: Tracked counts the instances alive, and FailingCopy makes a copy throw on demand. Both
 * keep their state in statics that outlive a test, so each test sets them before relying on them.
 */
#include <climits>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "model/KVX_SyncArray.h"

using KVX::KVX_Util::KVX_SyncArray;
using KVX::KVX_Util::KVX_SyncArrayBase;

namespace
{

// Uses EXPECT_TRUE because gtest's ASSERT macros return without a value and so fit only void
// functions; a refused Add is reported and the filling goes on.
KVX_SyncArray<int> ArrayOf(const std::vector<int>& values)
{
    KVX_SyncArray<int> array;
    for (int value : values)
        EXPECT_TRUE(array.Add(value));
    return array;
}

// The loop must stop at GetCount: GetAt answers an index past the end with the first element, so
// overrunning would add repeats of it, not fail.
std::vector<int> Contents(const KVX_SyncArray<int>& array)
{
    std::vector<int> values;
    for (int i = 0; i < array.GetCount(); ++i)
        values.push_back(array.GetAt(i));
    return values;
}

// Counts live instances, so tests can see when the array destroys its elements.
struct Tracked {
    static inline int live = 0;
    explicit Tracked(int v) : value(v) { ++live; }
    // Declaring a copy constructor suppresses the implicit move, so elements shifted to new
    // storage are counted here too. Assignment creates no instance and leaves the count alone.
    Tracked(const Tracked& other) : value(other.value) { ++live; }
    Tracked& operator=(const Tracked&) = default;
    ~Tracked() { --live; }
    int value;
};

// Its copy fails like an allocation that the system refuses, when told to.
struct FailingCopy {
    static inline bool fail = false;
    explicit FailingCopy(int v) : value(v) {}
    // Only copying can throw; building from an int cannot, so a test can create its argument while
    // fail is set.
    FailingCopy(const FailingCopy& other) : value(other.value)
    {
        if (fail)
            throw std::bad_alloc();
    }
    FailingCopy& operator=(const FailingCopy&) = default;
    int value;
};

} // namespace

TEST(KVX_SyncArray, GetAtFallsBackToTheFirstElementForAnyIndexOutOfRange)
{
    KVX_SyncArray<int> array = ArrayOf({10, 20, 30});
    const struct {
        int index;
        int expected;
    } cases[] = {{0, 10}, {1, 20}, {2, 30}, {3, 10}, {-1, 10}, {INT_MAX, 10}, {INT_MIN, 10}};
    for (const auto& c : cases)
        EXPECT_EQ(array.GetAt(c.index), c.expected) << "index " << c.index;

    array.GetAt(1) = 21; // a reference into the array, not a copy
    EXPECT_EQ(Contents(array), (std::vector<int>{10, 21, 30}));
}

TEST(KVX_SyncArray, AddKeepsInsertionOrderAndCounts)
{
    KVX_SyncArray<std::string> array;
    EXPECT_TRUE(array.IsEmpty());
    EXPECT_EQ(array.GetCount(), 0);
    for (const char* text : {"a", "b", "a"})
        EXPECT_TRUE(array.Add(text));
    EXPECT_FALSE(array.IsEmpty());
    ASSERT_EQ(array.GetCount(), 3);
    EXPECT_EQ(array.GetAt(0), "a");
    EXPECT_EQ(array.GetAt(1), "b");
    EXPECT_EQ(array.GetAt(2), "a");
}

TEST(KVX_SyncArray, AddThatCannotGrowReturnsFalseAndLeavesTheArrayUnchanged)
{
    // Every size from empty up, so the failure hits both a copy into spare room and a copy while
    // the storage is being moved to a larger block.
    for (int size = 0; size < 9; ++size) {
        KVX_SyncArray<FailingCopy> array;
        FailingCopy::fail = false;
        for (int i = 0; i < size; ++i)
            ASSERT_TRUE(array.Add(FailingCopy(i)));
        // Set only after filling. FailingCopy(99) itself is built without a copy, so the throw
        // comes from inside Add, which must turn it into false.
        FailingCopy::fail = true;
        EXPECT_FALSE(array.Add(FailingCopy(99))) << "size " << size;
        FailingCopy::fail = false;
        ASSERT_EQ(array.GetCount(), size);
        for (int i = 0; i < size; ++i)
            EXPECT_EQ(array.GetAt(i).value, i);
    }
}

TEST(KVX_SyncArray, RemoveAtClosesTheGapInOrder)
{
    KVX_SyncArray<int> array = ArrayOf({10, 20, 30});
    EXPECT_TRUE(array.RemoveAt(1));
    EXPECT_EQ(Contents(array), (std::vector<int>{10, 30}));
    // Index 1 now names 30, which moved down from index 2.
    EXPECT_TRUE(array.RemoveAt(1));
    EXPECT_TRUE(array.RemoveAt(0));
    EXPECT_TRUE(array.IsEmpty());
}

TEST(KVX_SyncArray, RemoveAtRefusesAnEmptyArrayAndIndexesThatNameNoElement)
{
    KVX_SyncArray<int> empty;
    EXPECT_FALSE(empty.RemoveAt(0));
    EXPECT_TRUE(empty.IsEmpty());

    KVX_SyncArray<int> array = ArrayOf({10, 20});
    // Index 2 equals the count, the first one refused. GetAt would answer these same indexes with
    // the first element.
    for (int index : {2, 3, -1, INT_MAX, INT_MIN})
        EXPECT_FALSE(array.RemoveAt(index)) << "index " << index;
    EXPECT_EQ(Contents(array), (std::vector<int>{10, 20}));
}

TEST(KVX_SyncArray, RemoveAllEmptiesAndIsAlwaysTrue)
{
    KVX_SyncArray<int> empty;
    EXPECT_TRUE(empty.RemoveAll());
    EXPECT_TRUE(empty.IsEmpty());

    KVX_SyncArray<int> array = ArrayOf({1, 2, 3});
    EXPECT_TRUE(array.RemoveAll());
    EXPECT_TRUE(array.IsEmpty());
    EXPECT_EQ(array.GetCount(), 0);
    EXPECT_TRUE(array.Add(4)); // still usable afterwards
    EXPECT_EQ(Contents(array), (std::vector<int>{4}));
}

TEST(KVX_SyncArray, RemovingDestroysTheElements)
{
    Tracked::live = 0;
    {
        KVX_SyncArray<Tracked> array;
        // Each temporary dies at the end of its statement, so live then counts the array's own
        // elements alone.
        for (int i = 0; i < 4; ++i)
            array.Add(Tracked(i));
        EXPECT_EQ(Tracked::live, 4);
        array.RemoveAt(2);
        EXPECT_EQ(Tracked::live, 3);
        // Values 0, 1 and 3 remain, so index 2 now holds 3.
        EXPECT_EQ(array.GetAt(2).value, 3);
        array.RemoveAll();
        EXPECT_EQ(Tracked::live, 0);
        array.Add(Tracked(7));
        EXPECT_EQ(Tracked::live, 1);
    }
    EXPECT_EQ(Tracked::live, 0);
}

TEST(KVX_SyncArray, DestroyingThroughTheBaseDestroysTheElements)
{
    static_assert(std::has_virtual_destructor_v<KVX_SyncArrayBase<int>>);
    static_assert(std::is_base_of_v<KVX_SyncArrayBase<int>, KVX_SyncArray<int>>);

    Tracked::live = 0;
    {
        auto array = std::make_unique<KVX_SyncArray<Tracked>>();
        array->Add(Tracked(1));
        array->Add(Tracked(2));
        // Ownership moves to the base pointer, whose delete at the end of the block needs the
        // virtual destructor asserted above to reach the derived array.
        std::unique_ptr<KVX_SyncArrayBase<Tracked>> base = std::move(array);
        EXPECT_EQ(Tracked::live, 2);
    }
    EXPECT_EQ(Tracked::live, 0);
}
