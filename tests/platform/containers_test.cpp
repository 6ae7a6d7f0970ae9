/*
 * Drives the growable arrays, the hash map and its block allocator through growth, removal,
 * copying, failed allocation and use from two threads. Expected capacities and bucket counts are
 * written out as numbers, so a change in growth policy shows up here even when the contents stay
 * right. Failed allocations are switched on for one scope by a guard object, and object lifetimes
 * are followed through static counters that the fixture resets before each of its tests. The
 * thread tests share one struct whose writer thread starts during construction, and each of them
 * joins that thread before checking final sizes.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "zrbase/CA_Memory.h"
#include "zrbase/CCA_Containers.h"
#include "zrbase/CCA_String.h"

namespace {

// Restores normal allocation when a test ends, whatever it asserted.
struct AllocFailGuard {
    // With a count of 0 the next tracked allocation already fails. The setting is global, so tests
    // open an inner block around the guard and check recovery after that block closes.
    explicit AllocFailGuard(long okCount) { CA_SetAllocFailAfter(okCount); }
    ~AllocFailGuard() { CA_SetAllocFailAfter(-1); }
};

// Counts its constructions and destructions and records the order of destruction.
struct Tracked {
    // The counters are static because containers create and destroy elements out of the test's
    // sight. Temporaries count as well, so a test clears the destruction list right before the
    // step it wants to observe.
    static int live;
    static int constructed;
    static std::vector<int> destroyed;
    static void Reset() {
        live = constructed = 0;
        destroyed.clear();
    }

    // The value -1 marks an element that was default-constructed and never assigned, which lets
    // tests tell fresh elements from stale ones.
    int id = -1;
    std::string text;  // not relocatable by bytes (small-string buffer)

    Tracked() { ++live, ++constructed; }
    Tracked(const Tracked& o) : id(o.id), text(o.text) { ++live, ++constructed; }
    // A move copies the id and leaves it in the source, so destroying the moved-from object
    // records the same id again. Assignments leave both counters alone, as no object begins or
    // ends there.
    Tracked(Tracked&& o) noexcept : id(o.id), text(std::move(o.text)) { ++live, ++constructed; }
    Tracked& operator=(const Tracked&) = default;
    Tracked& operator=(Tracked&&) = default;
    ~Tracked() {
        --live;
        destroyed.push_back(id);
    }
};
int Tracked::live = 0;
int Tracked::constructed = 0;
std::vector<int> Tracked::destroyed;

Tracked MakeTracked(int id) {
    Tracked t;
    t.id = id;
    t.text = "item " + std::to_string(id);
    return t;
}

// Capacity after each change of capacity while appending one element at a time.
template <class A>
std::vector<int> CapacitySteps(A& array, int count) {
    std::vector<int> caps;
    for (int i = 0; i < count; ++i) {
        // Indexing yields a reference, so the reference is stripped before a value-initialised
        // element (0 or null) can be made. Add returns the new index, which equals i only if the
        // array was empty at the start.
        EXPECT_EQ(array.Add(typename std::remove_reference_t<decltype(array[0])>()), i);
        if (caps.empty() || caps.back() != array.GetCapacity()) caps.push_back(array.GetCapacity());
    }
    return caps;
}

TEST(ArrayTemplate, AutomaticGrowthStepsByFourThenAnEighth) {
    CCA_ArrayTemplate<void*> a;
    EXPECT_EQ(a.GetElementSize(), static_cast<int>(sizeof(void*)));
    // The first element gets a capacity of 1. After that the step is an eighth of the size, but at
    // least 4: at 37 it is 37/8 = 4, giving 41, at 41 it is 5, giving 46, and at 64 it is 8,
    // giving 72.
    std::vector<int> expected = {1, 5, 9, 13, 17, 21, 25, 29, 33, 37, 41, 46, 51, 57, 64, 72};
    EXPECT_EQ(CapacitySteps(a, 72), expected);
    EXPECT_EQ(a.GetSize(), 72);
    for (int i = 0; i < a.GetSize(); ++i) EXPECT_EQ(a[i], nullptr);

    // The step never exceeds 1024 elements.
    CCA_ArrayTemplate<int> big;
    // Sizing an empty array reserves exactly what was asked. The next Add would step by 20000/8 =
    // 2500, which is cut to 1024 and gives 21024.
    ASSERT_TRUE(big.SetSize(20000));
    EXPECT_EQ(big.GetCapacity(), 20000);
    EXPECT_EQ(big.Add(7), 20000);
    EXPECT_EQ(big.GetCapacity(), 21024);
}

TEST(ArrayTemplate, FixedGrowByStepsByThatAmount) {
    CCA_ArrayTemplate<float> a;
    // Size 0 with a grow-by only stores the step and reserves nothing, which is why the capacities
    // below still begin at 1 and not at 100.
    ASSERT_TRUE(a.SetSize(0, 100));
    EXPECT_EQ(a.GetGrowBy(), 100);
    EXPECT_EQ(CapacitySteps(a, 250), (std::vector<int>{1, 101, 201, 301}));
    // -1 keeps the grow-by.
    ASSERT_TRUE(a.SetSize(10, -1));
    EXPECT_EQ(a.GetGrowBy(), 100);
    EXPECT_EQ(a.GetCapacity(), 301);
}

TEST(ArrayTemplate, GrowingZeroFillsAndShrinkingKeepsStorage) {
    CCA_ArrayTemplate<int> a;
    for (int i = 1; i <= 6; ++i) a.Add(i);
    // Six appends took the capacity through 1, 5 and 9. Shrinking to 2 keeps those 9 slots, with
    // the old values 3 to 6 still in memory behind the end.
    ASSERT_TRUE(a.SetSize(2));
    EXPECT_EQ(a.GetCapacity(), 9);
    // Growing within the capacity must clear slots 2 to 4, otherwise the old 3, 4 and 5 would
    // reappear.
    ASSERT_TRUE(a.SetSize(5));
    EXPECT_EQ(a[1], 2);
    EXPECT_EQ(a[2], 0);
    EXPECT_EQ(a[4], 0);
    // A negative size is treated as zero, and zero differs from other shrinking in that the
    // storage itself is released.
    ASSERT_TRUE(a.SetSize(-3));
    EXPECT_EQ(a.GetSize(), 0);
    EXPECT_EQ(a.GetCapacity(), 0);
    EXPECT_EQ(a.GetData(), nullptr);
}

TEST(ArrayTemplate, AllocationFailureLeavesArrayUnchanged) {
    CCA_ArrayTemplate<int> a;
    // Five appends fill the capacity of 5 exactly, so any further element needs new storage and
    // meets the failure.
    for (int i = 0; i < 5; ++i) a.Add(i * 10);
    const int* data = a.GetData();
    {
        AllocFailGuard fail(0);
        EXPECT_EQ(a.Add(99), -1);
        EXPECT_EQ(a.InsertAt(0, 99), -1);
        // The grow-by of 7 must not be stored when the call fails; the check for 0 further down
        // depends on that.
        EXPECT_FALSE(a.SetSize(100, 7));
        CCA_ArrayTemplate<int> other;
        other.Add(1);  // no storage: cannot allocate
        EXPECT_EQ(other.GetSize(), 0);
        EXPECT_FALSE(other.Copy(a));
        EXPECT_EQ(other.GetSize(), 0);
    }
    EXPECT_EQ(a.GetSize(), 5);
    EXPECT_EQ(a.GetCapacity(), 5);
    EXPECT_EQ(a.GetGrowBy(), 0);
    EXPECT_EQ(a.GetData(), data);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a[i], i * 10);
    // With the guard gone the same array grows again, which shows that the failures left it
    // usable.
    EXPECT_EQ(a.Add(50), 5);

    CCA_ObjArrayTemplate<CCA_String> s;
    s.Add("one");
    s.Add("two");
    {
        AllocFailGuard fail(0);
        // The second append raised the capacity to 5. Three of these ten find room and the other
        // seven fail without disturbing what is stored.
        for (int i = 0; i < 10; ++i) s.Add("more");
    }
    EXPECT_EQ(s.GetSize(), 5);  // three more fitted the capacity of 5
    EXPECT_STREQ(s[0].c_str(), "one");
    EXPECT_STREQ(s[1].c_str(), "two");
}

TEST(ArrayTemplate, InsertAndRemove) {
    struct Case {
        int index;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {0, {9, 1, 2, 3}}, {1, {1, 9, 2, 3}}, {3, {1, 2, 3, 9}}, {-1, {1, 2, 3, 9}}, {-5, {1, 2, 3, 9}}, {42, {1, 2, 3, 9}},
    };
    for (const Case& c : cases) {
        CCA_ArrayTemplate<int> a;
        for (int v : {1, 2, 3}) a.Add(v);
        // InsertAt returns the index really used. Negative indexes and those past the end append,
        // so with three elements both -5 and 42 give 3.
        const int at = a.InsertAt(c.index, 9);
        EXPECT_EQ(a[at], 9) << c.index;
        EXPECT_EQ(std::vector<int>(a.begin(), a.end()), c.expected) << c.index;
    }

    CCA_ArrayTemplate<int> a;
    for (int v : {1, 2, 3, 4, 5}) a.Add(v);
    EXPECT_FALSE(a.RemoveAt(5));
    EXPECT_FALSE(a.RemoveAt(-1));
    // A range that runs past the end is refused whole: 3 + 3 exceeds 5, and the two elements that
    // do exist stay in place.
    EXPECT_FALSE(a.RemoveAt(3, 3));
    EXPECT_TRUE(a.RemoveAt(1));
    // The previous removal left 1, 3, 4, 5, so two elements from index 2 are 4 and 5.
    EXPECT_TRUE(a.RemoveAt(2, 2));
    EXPECT_EQ(std::vector<int>(a.begin(), a.end()), (std::vector<int>{1, 3}));
    // SetAt does not grow the array, so an index equal to the size is refused.
    EXPECT_FALSE(a.SetAt(2, 0));
    EXPECT_TRUE(a.SetAt(1, 8));
    EXPECT_EQ(a.Find(8), 1);
    EXPECT_EQ(a.Find(2), -1);
}

TEST(ArrayTemplate, AddingOwnElementSurvivesReallocation) {
    CCA_ObjArrayTemplate<CCA_String> s;
    s.Add("a fairly long text that does not fit a small-string buffer");
    for (int i = 0; i < 12; ++i) {
        // The argument refers to an element inside the array's own storage. When the append
        // reallocates, the value has to be taken before the old storage goes away, or the new
        // element would be built from freed memory.
        ASSERT_GE(s.Add(s[0]), 0);
        // Inserting at the front also shifts the referenced last element, so the reference goes
        // stale even when no reallocation happens.
        ASSERT_GE(s.InsertAt(0, s[s.GetUpperBound()]), 0);
    }
    for (const CCA_String& v : s) EXPECT_STREQ(v.c_str(), s[0].c_str());
    CCA_ArrayTemplate<int> a;
    a.Add(5);
    for (int i = 0; i < 10; ++i) a.Add(a[i]);
    for (int v : a) EXPECT_EQ(v, 5);
    // Appending an array to itself has to work from the size it had at the start: 11 elements
    // become 22.
    a.Append(a);
    EXPECT_EQ(a.GetSize(), 22);
}

TEST(ArrayTemplate, PointerCopiesShareThePointees) {
    int x = 1, y = 2;
    CCA_ArrayTemplate<int*> a;
    a.SetSize(0, 3);
    a.Add(&x);
    a.Add(&y);
    // The copy takes over the grow-by along with the elements, but has storage of its own.
    CCA_ArrayTemplate<int*> b(a);
    EXPECT_EQ(b.GetSize(), 2);
    EXPECT_EQ(b.GetGrowBy(), 3);
    EXPECT_EQ(b[0], &x);
    EXPECT_EQ(b[1], &y);
    EXPECT_NE(b.GetData(), a.GetData());
    CCA_ArrayTemplate<int*> c;
    c.Add(nullptr);
    c = a;
    EXPECT_EQ(c.GetSize(), 2);
    EXPECT_EQ(c[1], &y);

    // The data address is compared as well as the size, since a self-assignment that freed and
    // refilled the storage could still look right by size.
    int* const* before = a.GetData();
    a = a;  // self-assignment changes nothing
    EXPECT_EQ(a.GetData(), before);
    EXPECT_EQ(a.GetSize(), 2);
}

// The counters outlive a test, so they are reset before each one. Containers are local to the test
// body and are gone by TearDown, where a nonzero live count means a leaked or doubly destroyed
// element.
class ObjArray : public ::testing::Test {
protected:
    void SetUp() override { Tracked::Reset(); }
    void TearDown() override { EXPECT_EQ(Tracked::live, 0); }
};

TEST_F(ObjArray, ElementsAreConstructedAndDestroyedInPlace) {
    {
        CCA_ObjArrayTemplate<Tracked> a;
        ASSERT_TRUE(a.SetSize(4));
        EXPECT_EQ(Tracked::live, 4);
        // Each temporary is assigned into an element that already exists and then dies, so the
        // live count stays at 4.
        for (int i = 0; i < 4; ++i) a[i] = MakeTracked(i);
        EXPECT_EQ(Tracked::live, 4);

        // Growing beyond the capacity moves the objects into new storage.
        for (int i = 4; i < 30; ++i) a.Add(MakeTracked(i));
        // A count above 30 would mean that moved-from objects were left undestroyed in the old
        // storage.
        EXPECT_EQ(Tracked::live, 30);
        for (int i = 0; i < 30; ++i) EXPECT_EQ(a[i].text, "item " + std::to_string(i));

        // Shrinking destroys the elements beyond the new size, last first.
        Tracked::destroyed.clear();
        ASSERT_TRUE(a.SetSize(27));
        EXPECT_EQ(Tracked::live, 27);
        EXPECT_EQ(Tracked::destroyed, (std::vector<int>{29, 28, 27}));
        // Growing again constructs fresh elements.
        ASSERT_TRUE(a.SetSize(28));
        EXPECT_EQ(a[27].id, -1);
        EXPECT_TRUE(a[27].text.empty());

        // Removing destroys one element; the later ones move down.
        ASSERT_TRUE(a.RemoveAt(0));
        EXPECT_EQ(Tracked::live, 27);
        EXPECT_EQ(a[0].id, 1);
        // The ids now read 1, 100, 2 to 26, and finally the -1 of the fresh element, 28 in all.
        EXPECT_EQ(a.InsertAt(1, MakeTracked(100)), 1);
        EXPECT_EQ(a[2].id, 2);
        EXPECT_EQ(Tracked::live, 28);

        Tracked::destroyed.clear();
    }
    // The destructor destroys every element from the last to the first.
    ASSERT_EQ(Tracked::destroyed.size(), 28u);
    EXPECT_EQ(Tracked::destroyed.front(), -1);
    // From the back come -1, then 26 down to 2 at positions 1 to 25, so 100 lands at position 26
    // and 1 at position 27.
    EXPECT_EQ(Tracked::destroyed[26], 100);
    EXPECT_EQ(Tracked::destroyed.back(), 1);
}

TEST_F(ObjArray, SetSizeZeroDestroysEverythingAndStaysUsable) {
    CCA_ObjArrayTemplate<Tracked> a;
    for (int i = 0; i < 6; ++i) a.Add(MakeTracked(i));
    // Size zero gives the storage back as well, so the next Add starts from nothing and returns
    // index 0.
    ASSERT_TRUE(a.SetSize(0));
    EXPECT_EQ(Tracked::live, 0);
    EXPECT_EQ(a.GetData(), nullptr);
    EXPECT_EQ(a.GetCapacity(), 0);
    EXPECT_EQ(a.Add(MakeTracked(7)), 0);
    EXPECT_EQ(a[0].id, 7);
    a.RemoveAll();
    EXPECT_EQ(Tracked::live, 0);
}

TEST_F(ObjArray, CopyAssignsEveryElement) {
    CCA_ObjArrayTemplate<Tracked> a;
    for (int i = 0; i < 5; ++i) a.Add(MakeTracked(i));
    CCA_ObjArrayTemplate<Tracked> b;
    for (int i = 0; i < 9; ++i) b.Add(MakeTracked(50 + i));
    // The target holds more elements than the source. All nine old ones must be accounted for,
    // leaving 5 + 5 = 10 live objects.
    b = a;
    EXPECT_EQ(b.GetSize(), 5);
    EXPECT_EQ(Tracked::live, 10);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(b[i].text, a[i].text);
    b[0].text = "changed";
    EXPECT_EQ(a[0].text, "item 0");

    CCA_ObjArrayTemplate<Tracked> c(a);
    EXPECT_EQ(c.GetSize(), 5);
    EXPECT_EQ(c[4].id, 4);
    // Self-assignment must not destroy the elements before reading them; the live count of 15
    // covers three arrays of five.
    c = c;
    EXPECT_EQ(c[4].id, 4);
    EXPECT_EQ(Tracked::live, 15);
}

TEST(ObjMapObj, GrowsBucketsWhenCountReachesThem) {
    CCA_ObjMapObj<CCA_String, int> m;
    EXPECT_EQ(m.GetHashTableSize(), 17);
    EXPECT_EQ(m.GetBlockSize(), 10);
    EXPECT_EQ(m.GetStartPosition(), nullptr);
    // Seventeen keys fill the count up to the 17 buckets without a resize. The table grows when a
    // new key arrives and the count has already reached the bucket number.
    for (int i = 0; i < 17; ++i) ASSERT_TRUE(m.SetAt(CCA_String(std::to_string(i)), i));
    EXPECT_EQ(m.GetHashTableSize(), 17);
    m["17"] = 17;
    EXPECT_EQ(m.GetHashTableSize(), CalcHashTableSize(17 + 8));
    for (int i = 18; i < 300; ++i) m[CCA_String(std::to_string(i))] = i;
    EXPECT_EQ(m.GetCount(), 300);
    EXPECT_GT(m.GetHashTableSize(), 300);
    // Growing the table redistributes the associations, so each key is looked up again to show
    // that none was lost on the way.
    for (int i = 0; i < 300; ++i) {
        int v = -1;
        ASSERT_TRUE(m.Lookup(CCA_String(std::to_string(i)), v));
        EXPECT_EQ(v, i);
    }

    // Iteration visits every association once.
    std::vector<int> seen(300, 0);
    CA_POSITION pos = m.GetStartPosition();
    // GetNextAssoc advances the position it is given and sets it to null after the last
    // association, which ends the loop.
    while (pos) {
        CCA_String key;
        int value = -1;
        m.GetNextAssoc(pos, key, value);
        EXPECT_EQ(std::to_string(value), key.str());
        ++seen[static_cast<size_t>(value)];
    }
    // A skipped association would leave a 0 here and a repeated one a 2.
    EXPECT_EQ(seen, std::vector<int>(300, 1));

    // Clearing keeps the bucket count.
    const int buckets = m.GetHashTableSize();
    m.RemoveAll();
    EXPECT_EQ(m.GetCount(), 0);
    EXPECT_EQ(m.GetHashTableSize(), buckets);
    EXPECT_EQ(m.GetAssocAt("1"), nullptr);
    m["again"] = 1;
    EXPECT_EQ(m.GetCount(), 1);
}

TEST(ObjMapObj, ReplacingAKeyKeepsTheCount) {
    CCA_ObjMapObj<CCA_String, CCA_String> m;
    m.SetAt("Title", "first");
    m.SetAt("Author", "someone");
    // The index operator and SetAt both overwrite the value of a key that is present, so the count
    // stays at 2.
    m["Title"] = "second";
    EXPECT_TRUE(m.SetAt("Author", "else"));
    EXPECT_EQ(m.GetCount(), 2);
    CCA_String v;
    ASSERT_TRUE(m.Lookup("Title", v));
    EXPECT_STREQ(v.c_str(), "second");
    EXPECT_STREQ(m.GetAssocAt("Author")->value.c_str(), "else");
    EXPECT_FALSE(m.Lookup("title", v));  // keys compare exactly
    // A key read through [] is added with an empty value.
    EXPECT_TRUE(m["Subject"].IsEmpty());
    EXPECT_EQ(m.GetCount(), 3);

    EXPECT_TRUE(m.RemoveKey("Title"));
    EXPECT_FALSE(m.RemoveKey("Title"));
    EXPECT_EQ(m.GetCount(), 2);
    EXPECT_FALSE(m.Lookup("Title", v));
    EXPECT_TRUE(m.RemoveKey("Author"));
    EXPECT_TRUE(m.RemoveKey("Subject"));
    EXPECT_TRUE(m.IsEmpty());
    m.SetAt("x", "y");
    EXPECT_EQ(m.GetCount(), 1);
}

// The keys of a map in iteration order (bucket by bucket, each chain from its head).
template <class M>
std::vector<std::string> KeysInOrder(const M& m) {
    std::vector<std::string> keys;
    // The loop has no step expression because GetNextAssoc moves pos itself.
    for (CA_POSITION pos = m.GetStartPosition(); pos;) keys.push_back(m.GetNextAssoc(pos)->key.str());
    return keys;
}

TEST(ObjMapObj, CopyKeepsBucketCountAndChainOrder) {
    CCA_ObjMapObj<CCA_String, CCA_String> src;
    for (int i = 0; i < 40; ++i) src.SetAt(CCA_String("key" + std::to_string(i)), CCA_String("v" + std::to_string(i)));
    // Removing every third key takes out 14 of 40 and leaves gaps in the chains, so the copy is
    // not made from a freshly filled table. key1 and key7, used below, remain.
    for (int i = 0; i < 40; i += 3) src.RemoveKey(CCA_String("key" + std::to_string(i)));
    const std::vector<std::string> order = KeysInOrder(src);
    ASSERT_EQ(order.size(), static_cast<size_t>(src.GetCount()));
    // Some chain holds more than one association, so its order is tested too.
    const uint32_t buckets = static_cast<uint32_t>(src.GetHashTableSize());
    // Neighbours in iteration order that hash to the same bucket share a chain. The assertion
    // guards the test data: with single-entry chains a copy that reversed them would pass
    // unnoticed.
    bool sharedChain = false;
    for (size_t i = 1; i < order.size(); ++i)
        sharedChain = sharedChain || HashKey(CCA_String(order[i])) % buckets == HashKey(CCA_String(order[i - 1])) % buckets;
    ASSERT_TRUE(sharedChain);

    CCA_ObjMapObj<CCA_String, CCA_String> dst;
    // The target's own association has to disappear when the source is assigned over it.
    dst.SetAt("old", "gone");
    dst = src;
    EXPECT_EQ(dst.GetHashTableSize(), src.GetHashTableSize());
    EXPECT_EQ(dst.GetCount(), src.GetCount());
    EXPECT_EQ(KeysInOrder(dst), order);
    EXPECT_EQ(dst.GetAssocAt("old"), nullptr);
    EXPECT_STREQ(dst.GetAssocAt("key7")->value.c_str(), "v7");

    // Comparing the address of an association shows that self-assignment rebuilds nothing.
    const auto* before = src.GetAssocAt("key1");
    src = src;
    EXPECT_EQ(src.GetAssocAt("key1"), before);
    EXPECT_EQ(KeysInOrder(src), order);
}

TEST(ObjMapObj, PointerValuesAreCopiedAsPointers) {
    int a = 1, b = 2;
    CCA_ObjMapObj<CCA_String, int*> m;
    m["a"] = &a;
    m["b"] = &b;
    CCA_ObjMapObj<CCA_String, int*> copy(m);
    EXPECT_EQ(copy.GetAssocAt("a")->value, &a);
    EXPECT_EQ(copy.GetAssocAt("b")->value, &b);
    EXPECT_EQ(m["new"], nullptr);  // values start cleared
}

TEST(ObjMapObj, AllocationFailureIsReported) {
    CCA_ObjMapObj<CCA_String, CCA_String> m;
    m.SetAt("kept", "value");
    {
        // The first block holds 10 associations: the eleventh needs a new block.
        for (int i = 0; i < 9; ++i) ASSERT_TRUE(m.SetAt(CCA_String(std::to_string(i)), "x"));
        AllocFailGuard fail(0);
        // SetAt can report failure through its result, while the index operator has to return a
        // reference and therefore throws.
        EXPECT_FALSE(m.SetAt("eleventh", "x"));
        EXPECT_THROW(m["eleventh"], std::bad_alloc);
        EXPECT_TRUE(m.SetAt("kept", "replaced"));  // no allocation needed
        CCA_ObjMapObj<CCA_String, CCA_String> copy;
        EXPECT_FALSE(copy.Copy(m));
        EXPECT_EQ(copy.GetCount(), 0);
    }
    // The failed insertions must not be counted or leave a half-made entry behind.
    EXPECT_EQ(m.GetCount(), 10);
    EXPECT_STREQ(m.GetAssocAt("kept")->value.c_str(), "replaced");
    EXPECT_TRUE(m.SetAt("eleventh", "x"));
}

TEST(ContainerSupport, TableSizesAndBlocks) {
    for (int want : {-4, 0, 1, 2, 17, 18, 25, 100, 1000, 65536})
        EXPECT_GE(CalcHashTableSize(want), want) << want;
    EXPECT_EQ(CalcHashTableSize(17), 17);
    // The hash has to depend on the characters alone, whichever constructor built the string.
    EXPECT_EQ(HashKey(CCA_String("abc")), HashKey(CCA_String(std::string("abc"))));
    EXPECT_NE(HashKey(CCA_String("abc")), HashKey(CCA_String("abd")));

    CCA_Plex* head = nullptr;
    ASSERT_NE(CCA_Plex::Create(head, 10, 24), nullptr);
    CCA_Plex* first = head;
    // A new block goes to the front of the chain: head moves to it and its pNext leads to the
    // previous head.
    ASSERT_NE(CCA_Plex::Create(head, 10, 24), nullptr);
    EXPECT_EQ(head->pNext, first);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(head->data()) % alignof(std::max_align_t), 0u);
    // The count times 24 cannot be held in size_t. Creation has to notice this instead of
    // allocating a wrapped, far too small block, and head must stay as it was.
    EXPECT_EQ(CCA_Plex::Create(head, SIZE_MAX / 2, 24), nullptr);  // size overflow
    {
        AllocFailGuard fail(0);
        EXPECT_EQ(CCA_Plex::Create(head, 10, 24), nullptr);
    }
    EXPECT_EQ(head->pNext, first);
    // Releases both blocks by following the chain from its head.
    head->FreeDataChain();
}

// Containers that one thread fills while the test reads them.
struct AppendedByAnotherThread {
    static constexpr int kCount = 20000;
    static std::string Text(int i) { return "text number " + std::to_string(i); }

    CCA_ArrayTemplate<int> ints;
    CCA_ObjArrayTemplate<CCA_String> texts;
    CCA_ObjMapObj<CCA_String, int> map;
    // Set after the last append. It is atomic because the test polls it without holding a
    // container lock.
    std::atomic<bool> done{false};
    // The writer must stay the last member. Members are initialised in declaration order and the
    // thread starts at once, so the containers and the flag have to exist by then. A test must
    // join it before the struct goes out of scope, since destroying a joinable std::thread
    // terminates the program.
    std::thread writer{[this] {
        for (int i = 0; i < kCount; ++i) {
            ints.Add(i);
            texts.Add(CCA_String(Text(i)));
            // Indexes 0, 16, 32 and so on up to 19984 reach the map, 20000/16 = 1250 associations.
            if (i % 16 == 0) map.SetAt(CCA_String(std::to_string(i)), i);
        }
        done = true;
    }};
};

// One thread appends while another reads under the array's lock.
TEST(ContainerThreads, ReadersUnderTheLockSeeConsistentArrays) {
    AppendedByAnotherThread shared;
    const int kCount = shared.kCount;
    auto& ints = shared.ints;
    auto& texts = shared.texts;
    auto& map = shared.map;
    auto& done = shared.done;
    auto& writer = shared.writer;

    // Mismatches are gathered in a flag instead of asserted in the loop, so control reaches the
    // join even after a failure.
    bool ok = true;
    while (!done.load() && ok) {
        // The size and the elements must be read under one lock, because an append in between may
        // replace the storage.
        ints.Lock();
        const int n = ints.GetSize();
        // The stride keeps the lock short by reading at most 64 elements: with n = 20000 it is 1 +
        // 312 = 313.
        for (int i = 0; i < n && ok; i += 1 + n / 64) ok = ints[i] == i;
        if (n > 0) ok = ok && ints[n - 1] == n - 1;
        ints.Unlock();

        {
            // Each container is locked by itself and released at the end of its block, so the
            // reader never holds two of these locks together.
            CCA_MutexLock lock(&texts);
            const int m = texts.GetSize();
            if (m > 0) ok = ok && texts[m - 1].str() == AppendedByAnotherThread::Text(m - 1);
        }
        {
            CCA_MutexLock mapLock(&map);
            int v = -1;
            // The map may still be empty on early rounds, so a missing key is no error.
            if (map.Lookup("0", v)) ok = ok && v == 0;
            CA_POSITION p = map.GetStartPosition();
            // The walk stops after 64 associations so that the writer is not kept waiting.
            for (int k = 0; p && k < 64; ++k) {
                const auto* a = map.GetNextAssoc(p);
                ok = ok && a->key.str() == std::to_string(a->value);
            }
        }
        std::this_thread::yield();  // let the writer take the locks
    }
    writer.join();
    EXPECT_TRUE(ok);
    EXPECT_EQ(ints.GetSize(), kCount);
    EXPECT_EQ(texts.GetSize(), kCount);
    EXPECT_EQ(map.GetCount(), kCount / 16);
}

// Copying takes the source's lock: copies made while another thread appends are
// whole prefixes of what was appended (the sanitizers see a torn copy).
TEST(ContainerThreads, CopiesWhileAnotherThreadAppendsAreConsistent) {
    AppendedByAnotherThread shared;
    const int kCount = shared.kCount;
    auto& ints = shared.ints;
    auto& texts = shared.texts;
    auto& map = shared.map;
    auto& done = shared.done;
    auto& writer = shared.writer;

    bool ok = true;
    int copies = 0;
    while (!done.load() && ok) {
        // Each copy belongs to this thread alone, so it can be checked in full without a lock.
        CCA_ArrayTemplate<int> a(ints);
        for (int i = 0; i < a.GetSize() && ok; ++i) ok = a[i] == i;
        CCA_ObjArrayTemplate<CCA_String> t;
        // This goes through assignment, the other two through copy constructors, so both routes
        // are tested against a growing source.
        t = texts;
        for (int i = 0; i < t.GetSize() && ok; ++i) ok = t[i].str() == AppendedByAnotherThread::Text(i);
        CCA_ObjMapObj<CCA_String, int> m(map);
        for (CA_POSITION p = m.GetStartPosition(); p && ok;) {
            const auto* assoc = m.GetNextAssoc(p);
            ok = assoc->key.str() == std::to_string(assoc->value);
        }
        ++copies;
        std::this_thread::yield();
    }
    writer.join();
    EXPECT_TRUE(ok);
    // Without this check the test would pass even if the writer had finished before a single copy
    // was made.
    EXPECT_GT(copies, 0);
    CCA_ArrayTemplate<int> last(ints);
    EXPECT_EQ(last.GetSize(), kCount);
}

}  // namespace
