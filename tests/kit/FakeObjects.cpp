#include "FakeObjects.h"

#include "zrofdapi/G_Object.h"

namespace zrtest {

// ---- FakeObjectImpl

ZRSharedPtr<ZRJson> FakeObjectImpl::ToJson() const {
    if (emptyJson) return ZRSharedPtr<ZRJson>();
    ZRSharedPtr<ZRJson> json = ZRJsonFactory::CreateObject();
    json->SetString("Type", PageObjTypeToString(type));
    json->SetBool("RunTime", runtime);
    json->SetUInt("ID", id);
    json->SetString("Name", name);
    return json;
}

void FakeObjectImpl::FromJson(ZRSharedPtr<const ZRJson> json) {
    ++fromJsonCalls;
    lastJson = json;
    if (!json) return;
    if (json->HasMember("ID")) id = json->GetUInt("ID");
    name = json->GetString("Name");
}

namespace {
// A handle of one of the library's kinds that remembers its implementation object.
struct ImplHolder {
    virtual ~ImplHolder() = default;
    FakeObjectImpl* impl = nullptr;
};
template <class Kind>
struct FakeHandle : Kind, ImplHolder {
    explicit FakeHandle(FakeObjectImpl* i) : Kind(i) { impl = i; }
};
template <class Kind>
IG_PageObject* Handle(FakeObjectImpl* impl) {
    return new FakeHandle<Kind>(impl);
}
}  // namespace

IG_PageObject* MakeFakeObject(unsigned id, G_PageObjType type, const CCA_GRect& box, IG_Appearance* owner,
                              bool runtime) {
    auto* impl = new FakeObjectImpl(id, type, box, runtime);
    impl->owner = owner;
    switch (type) {
        case G_PageObjType_Text: return Handle<IG_TextObject>(impl);
        case G_PageObjType_Path: return Handle<IG_PathObject>(impl);
        case G_PageObjType_Image: return Handle<IG_ImageObject>(impl);
        case G_PageObjType_Video: return Handle<IG_VideoObject>(impl);
        case G_PageObjType_SVG: return Handle<IG_SvgObject>(impl);
        case G_PageObjType_Composite: return Handle<IG_CompositeObject>(impl);
        default: return Handle<IG_BlockObject>(impl);
    }
}

FakeObjectImpl* FindImpl(IG_PageObject* object) {
    auto* holder = dynamic_cast<ImplHolder*>(object);
    return holder ? holder->impl : nullptr;
}

FakeObjectImpl& ImplOf(IG_PageObject& object) { return *dynamic_cast<ImplHolder&>(object).impl; }

// ---- FakeAppearance

FakeAppearance::~FakeAppearance() {
    for (IG_PageObject* o : m_objects) delete o;
}

IG_PageObject* FakeAppearance::Add(unsigned id, G_PageObjType type, const CCA_GRect& box) {
    IG_PageObject* o = MakeFakeObject(id, type, box, this);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_objects.push_back(o);
    return o;
}

std::string FakeAppearance::Ids() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string out;
    for (IG_PageObject* o : m_objects) {
        if (!out.empty()) out += ' ';
        out += o ? std::to_string(o->PageObjectID()) : "-";
    }
    return out;
}

std::vector<IG_PageObject*> FakeAppearance::Objects() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_objects;
}

void FakeAppearance::Put(std::vector<IG_PageObject*> objects) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_objects.insert(m_objects.end(), objects.begin(), objects.end());
}

std::vector<unsigned> FakeAppearance::Deleted() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_deleted;
}

int FakeAppearance::_PageObjectCount() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_objects.size());
}

IG_PageObject* FakeAppearance::_PageObject(int index) {
    hooks.Add("_PageObject(" + std::to_string(index) + ")");
    std::lock_guard<std::mutex> lock(m_mutex);
    return index >= 0 && index < static_cast<int>(m_objects.size()) ? m_objects[static_cast<size_t>(index)] : nullptr;
}

void FakeAppearance::Place(IG_PageObject* object, int index) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (index < 0 || index > static_cast<int>(m_objects.size()))
        m_objects.push_back(object);
    else
        m_objects.insert(m_objects.begin() + index, object);
}

IG_PageObject* FakeAppearance::_InsertPageObject(IG_PageObject* object, int index) {
    hooks.Add("_InsertPageObject(#" + std::to_string(object ? object->PageObjectID() : 0) + "," +
              std::to_string(index) + ")");
    if (insertObjectFailures > 0) {
        --insertObjectFailures;
        return nullptr;
    }
    if (FakeObjectImpl* impl = FindImpl(object)) impl->owner = this;
    Place(object, index);
    return object;
}

IG_PageObject* FakeAppearance::_InsertPageObject(G_PageObjType type, int index, bool runtime) {
    hooks.Add("_InsertPageObject(" + std::to_string(type) + "," + std::to_string(index) + "," +
              (runtime ? "1" : "0") + ")");
    if (failTypes.count(type)) return nullptr;
    IG_PageObject* object = MakeFakeObject(nextID++, type, CCA_GRect(), this, runtime);
    Place(object, index);
    return object;
}

IG_PageObject* FakeAppearance::_RemovePageObject(int index, bool keep) {
    hooks.Add("_RemovePageObject(" + std::to_string(index) + "," + (keep ? "1" : "0") + ")");
    if (failRemoveAt.count(index)) return nullptr;
    IG_PageObject* object = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (index < 0 || index >= static_cast<int>(m_objects.size())) return nullptr;
        object = m_objects[static_cast<size_t>(index)];
        m_objects.erase(m_objects.begin() + index);
    }
    if (keep) return object;
    if (object) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_deleted.push_back(object->PageObjectID());
    }
    delete object;
    return nullptr;
}

void FakeAppearance::_ReloadPageObject() { hooks.Add("_ReloadPageObject"); }

}  // namespace zrtest
