// Which model classes copy, and what their copies share (checked at compile time
// where the type system can say it).
#include <gtest/gtest.h>

#include <thread>
#include <type_traits>

#include "zrofdapi/IG_Annot.h"
#include "zrofdapi/IG_Appearance.h"
#include "zrofdapi/IG_Color.h"
#include "zrofdapi/IG_Document.h"
#include "zrofdapi/IG_FormObject.h"
#include "zrofdapi/IG_Graphics.h"
#include "zrofdapi/IG_Layer.h"
#include "zrofdapi/IG_Package.h"
#include "zrofdapi/IG_Page.h"
#include "zrofdapi/IG_PageObject.h"
#include "zrofdapi/IG_TextEdit.h"

namespace {

// Classes that own what they point to (or share private data): never copied.
template <class T>
constexpr bool kNotCopied = !std::is_copy_constructible<T>::value && !std::is_copy_assignable<T>::value;
static_assert(kNotCopied<IG_Base>, "user data would be freed twice");
static_assert(kNotCopied<IG_Annot>, "user data would be freed twice");
static_assert(kNotCopied<IG_Document>, "shares the page table");
static_assert(kNotCopied<IG_Page>, "shares its private data");
static_assert(kNotCopied<IG_Package>, "shares its documents");
static_assert(kNotCopied<IG_Layer>, "would delete the appearance twice");
static_assert(kNotCopied<IG_PageObject>, "would delete the implementation twice");
static_assert(kNotCopied<IG_TextObject> && kNotCopied<IG_CompositeObject>, "kinds follow their base");
static_assert(kNotCopied<IG_FormObject>, "form objects are handles");

// Interfaces without data copy freely in derived classes; all are deleted through their base.
static_assert(std::has_virtual_destructor<IG_Clip>::value && std::has_virtual_destructor<IG_ClipArea>::value &&
                  std::has_virtual_destructor<IG_Clips>::value && std::has_virtual_destructor<IG_Color>::value &&
                  std::has_virtual_destructor<IG_Form>::value && std::has_virtual_destructor<IG_Pattern>::value &&
                  std::has_virtual_destructor<IG_TextEdit>::value &&
                  std::has_virtual_destructor<IG_TextSelection>::value,
              "plugin objects are deleted through these classes");
static_assert(!std::is_default_constructible<IG_Clip>::value && !std::is_default_constructible<IG_Pattern>::value,
              "protected constructors");
static_assert(std::is_default_constructible<IG_TextEdit>::value &&
                  std::is_copy_constructible<IG_TextEdit>::value &&
                  std::is_default_constructible<IG_TextSelection>::value &&
                  std::is_copy_assignable<IG_TextSelection>::value,
              "text editing objects are public values");

struct Clip : IG_Clip {};
struct Pattern : IG_Pattern {};
static_assert(std::is_copy_constructible<Clip>::value && std::is_copy_assignable<Pattern>::value,
              "derived interfaces copy");

// An appearance's copy gets a lock of its own.
class CopyableAppearance : public IG_Appearance {
public:
    CopyableAppearance() = default;
    CopyableAppearance(const CopyableAppearance&) = default;
    CopyableAppearance& operator=(const CopyableAppearance&) = default;
    void Hold() { m_lock.Lock(); }
    void Release() { m_lock.Unlock(); }
};
static_assert(!std::is_copy_constructible<IG_Appearance>::value, "copied only by derived containers");
static_assert(std::is_copy_constructible<CopyableAppearance>::value, "derived containers copy");

TEST(ValueSemantics, AppearanceCopiesHaveALockOfTheirOwn) {
    CopyableAppearance original;
    original.Hold();
    CopyableAppearance copy(original);
    CopyableAppearance assigned;
    assigned = original;
    // Another thread takes both copies' locks while this one holds the original's.
    std::thread other([&] {
        EXPECT_EQ(copy.PageObject(0), nullptr);
        EXPECT_EQ(assigned.PageObject(0), nullptr);
    });
    other.join();
    original.Release();
}

}  // namespace
