// Reference-counted pointer through which every interface passes JSON values.
// Layout (object pointer, control block pointer) and the disposal rule are part
// of the calling contract between the library, plugins and hosts.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

class sp_counted_base {
public:
    sp_counted_base() : m_useCount(1) {}
    virtual ~sp_counted_base() {}
    virtual void dispose() = 0;

    void add_ref() { m_useCount.fetch_add(1, std::memory_order_seq_cst); }
    void release() {
        if (m_useCount.fetch_sub(1, std::memory_order_seq_cst) == 1) {
            dispose();
            delete this;
        }
    }
    int32_t use_count() const { return m_useCount.load(std::memory_order_seq_cst); }

    sp_counted_base(const sp_counted_base&) = delete;
    sp_counted_base& operator=(const sp_counted_base&) = delete;

private:
    std::atomic<int32_t> m_useCount;
};

template <class T>
class sp_counted_impl : public sp_counted_base {
public:
    explicit sp_counted_impl(T* p) : m_p(p) {}
    ~sp_counted_impl() override { m_p = nullptr; }
    void dispose() override {
        if (m_p) delete m_p;
    }

private:
    T* m_p;
};

template <class T>
class ZRSharedPtr {
public:
    typedef T element_type;

    // The empty value: a null object that still owns a control block.
    ZRSharedPtr() : m_px(nullptr), m_pn(new sp_counted_impl<T>(nullptr)) {}
    ZRSharedPtr(std::nullptr_t) : ZRSharedPtr() {}
    // Takes ownership of `p` (null included); `p` is deleted when no control block can be made.
    explicit ZRSharedPtr(T* p) : m_px(p), m_pn(MakeBlock(p)) {}

    ZRSharedPtr(const ZRSharedPtr& o) : m_px(o.m_px), m_pn(o.m_pn) {
        if (m_pn) m_pn->add_ref();
    }
    // Moved-from pointers hold no control block; releasing them does nothing.
    ZRSharedPtr(ZRSharedPtr&& o) noexcept : m_px(o.m_px), m_pn(o.m_pn) {
        o.m_px = nullptr;
        o.m_pn = nullptr;
    }
    // ZRSharedPtr<T> -> ZRSharedPtr<const T> (and other pointer conversions) share the block.
    template <class U, class = typename std::enable_if<std::is_convertible<U*, T*>::value>::type>
    ZRSharedPtr(const ZRSharedPtr<U>& o) : m_px(o.m_px), m_pn(o.m_pn) {
        if (m_pn) m_pn->add_ref();
    }

    // Shares `owner`'s control block but points at `p`, a part of what `owner` keeps
    // alive (a child node of a JSON tree): the whole tree lives while either does.
    template <class U>
    ZRSharedPtr(const ZRSharedPtr<U>& owner, T* p) : m_px(p), m_pn(owner.m_pn) {
        if (m_pn) m_pn->add_ref();
    }

    ~ZRSharedPtr() {
        if (m_pn) m_pn->release();
    }

    ZRSharedPtr& operator=(const ZRSharedPtr& o) {
        T* px = o.m_px;
        sp_counted_base* pn = o.m_pn;
        if (pn) pn->add_ref();
        sp_counted_base* old = m_pn;
        m_px = px;
        m_pn = pn;
        if (old) old->release();
        return *this;
    }
    ZRSharedPtr& operator=(ZRSharedPtr&& o) noexcept {
        if (this != &o) {
            sp_counted_base* old = m_pn;
            m_px = o.m_px;
            m_pn = o.m_pn;
            o.m_px = nullptr;
            o.m_pn = nullptr;
            if (old) old->release();
        }
        return *this;
    }
    template <class U, class = typename std::enable_if<std::is_convertible<U*, T*>::value>::type>
    ZRSharedPtr& operator=(const ZRSharedPtr<U>& o) {
        return *this = ZRSharedPtr(o);
    }

    T* get() const { return m_px; }
    T* operator->() const { return m_px; }
    T& operator*() const { return *m_px; }
    explicit operator bool() const { return m_px != nullptr; }
    bool operator!() const { return m_px == nullptr; }
    bool isNull() const { return m_px == nullptr; }
    int32_t use_count() const { return m_pn ? m_pn->use_count() : 0; }

private:
    template <class U>
    friend class ZRSharedPtr;

    static sp_counted_base* MakeBlock(T* p) {
        std::unique_ptr<T> guard(p);
        sp_counted_base* block = new sp_counted_impl<T>(p);
        guard.release();
        return block;
    }

    T* m_px;
    sp_counted_base* m_pn;
};
