#include "platform/config/registry.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/errors.h"
#include "platform/config/atomic_file.h"
#include "platform/config/registry_text.h"
#include "platform/config/windows_folder.h"

using namespace win;

namespace {

constexpr int32_t kOk = 0;
constexpr size_t kMaxKeyName = 255;
constexpr size_t kMaxValueName = 16383;

struct Root {
  const char* title;
  RegNode tree;
  bool loaded = false;
};
Root gRoots[] = {{"HKEY_CLASSES_ROOT", {}}, {"HKEY_CURRENT_USER", {}}, {"HKEY_LOCAL_MACHINE", {}}};
constexpr uint32_t kRootCount = sizeof gRoots / sizeof gRoots[0];

// An open key is remembered by its root and path, not by its node, so that a
// deleted key is noticed instead of followed.
struct KeyPath {
  uint32_t root = 0;
  std::vector<std::string> names;
};
std::map<HKEY, KeyPath> gOpen;
HKEY gNextHandle = 1;
std::mutex gLock;

std::string FileOf(const Root& root) {
  std::string path;
  ResolveConfigFile((std::string(root.title) + ".txt").c_str(), &path);
  return path;
}

RegNode& Tree(uint32_t root) {
  Root& r = gRoots[root];
  if (!r.loaded) {
    std::string text;
    if (ReadWholeFile(FileOf(r), &text)) {
      ParseRegistryText(text, &r.tree);
    } else {
      ParseRegistryText("", &r.tree);
    }
    r.loaded = true;
  }
  return r.tree;
}

int32_t Save(uint32_t root) {
  Root& r = gRoots[root];
  if (ReplaceFile(FileOf(r), FormatRegistryText(r.tree, r.title), true)) return kOk;
  r.loaded = false;  // undo: the next call reads the file as it still is
  return ERROR_CANTWRITE;
}

// The path of `key` and, when `subKey` is given, of the subkey below it.
int32_t Resolve(HKEY key, const char* subKey, KeyPath* path) {
  if (key >= HKEY_CLASSES_ROOT && key - HKEY_CLASSES_ROOT < kRootCount) {
    path->root = key - HKEY_CLASSES_ROOT;
    path->names.clear();
  } else {
    auto it = gOpen.find(key);
    if (it == gOpen.end()) return ERROR_INVALID_HANDLE;
    *path = it->second;
  }
  for (const char* s = subKey; s && *s;) {
    const char* end = std::strchr(s, '\\');
    size_t n = end ? size_t(end - s) : std::strlen(s);
    if (n > kMaxKeyName) return ERROR_INVALID_PARAMETER;
    if (n) path->names.emplace_back(s, n);
    s = end ? end + 1 : s + n;
  }
  return kOk;
}

RegNode* Find(const KeyPath& path, size_t depth) {
  RegNode* node = &Tree(path.root);
  for (size_t i = 0; node && i < depth; ++i) node = node->Child(path.names[i]);
  return node;
}

// Resolves `key` (which must still exist) and `subKey`; `base` is the depth of `key`.
int32_t ResolveExisting(HKEY key, const char* subKey, KeyPath* path, size_t* base) {
  KeyPath own;
  int32_t err = Resolve(key, nullptr, &own);
  if (err != kOk) return err;
  if (!Find(own, own.names.size())) return ERROR_KEY_DELETED;
  *base = own.names.size();
  return Resolve(key, subKey, path);
}

// The node of an open key that still exists.
int32_t OpenNode(HKEY key, KeyPath* path, RegNode** node) {
  size_t base;
  int32_t err = ResolveExisting(key, nullptr, path, &base);
  if (err == kOk) *node = Find(*path, base);
  return err;
}

// The size protocol of the query calls: with a `size`, answers the bytes
// needed; with `data` too, copies when they fit, else ERROR_MORE_DATA.
int32_t Answer(const std::string& bytes, bool terminate, uint8_t* data, uint32_t* size) {
  uint32_t needed = uint32_t(bytes.size() + (terminate ? 1 : 0));
  if (!size) return kOk;
  bool fits = *size >= needed;
  *size = needed;
  if (!data) return kOk;
  if (!fits) return ERROR_MORE_DATA;
  std::memcpy(data, bytes.data(), bytes.size());
  if (terminate) data[bytes.size()] = 0;
  return kOk;
}

// The node of `path`, making the keys below depth `base` that are missing.
RegNode* MakeKeys(const KeyPath& path, size_t base, bool* madeAny) {
  RegNode* node = Find(path, base);
  *madeAny = false;
  for (size_t i = base; i < path.names.size(); ++i) {
    bool made;
    node = node->MakeChild(path.names[i], &made);
    *madeAny = *madeAny || made;
  }
  return node;
}

HKEY Remember(const KeyPath& path) {
  while (gNextHandle == 0 || gNextHandle >= HKEY_CLASSES_ROOT || gOpen.count(gNextHandle))
    gNextHandle = gNextHandle >= HKEY_CLASSES_ROOT ? 1 : gNextHandle + 1;
  gOpen[gNextHandle] = path;
  return gNextHandle++;
}

bool IsText(uint32_t type) { return type == REG_SZ || type == REG_EXPAND_SZ; }

uint32_t AnsweredSize(const RegValue& v) { return uint32_t(v.data.size() + (IsText(v.type) ? 1 : 0)); }

void PutValue(RegNode* node, const char* name, uint32_t type, std::string data) {
  if (IsText(type)) data.resize(std::strlen(data.c_str()));
  RegValue* v = node->Value(name ? name : "");
  if (!v) {
    node->values.push_back({name ? name : "", type, {}});
    v = &node->values.back();
  }
  v->type = type;
  v->data = std::move(data);
}

}  // namespace

namespace win {

int32_t RegOpenKeyExA(HKEY key, const char* subKey, uint32_t options, uint32_t access, HKEY* result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> hold(gLock);
  KeyPath path;
  size_t base;
  int32_t err = ResolveExisting(key, subKey, &path, &base);
  if (err != kOk) return err;
  if (!Find(path, path.names.size())) return ERROR_FILE_NOT_FOUND;
  *result = Remember(path);
  return kOk;
}

int32_t RegCreateKeyExA(HKEY key, const char* subKey, uint32_t reserved, char* keyClass,
                        uint32_t options, uint32_t access, const void* security, HKEY* result,
                        uint32_t* disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> hold(gLock);
  KeyPath path;
  size_t base;
  int32_t err = ResolveExisting(key, subKey, &path, &base);
  if (err != kOk) return err;
  bool madeAny;
  MakeKeys(path, base, &madeAny);
  if (madeAny && (err = Save(path.root)) != kOk) return err;
  if (disposition) *disposition = madeAny ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *result = Remember(path);
  return kOk;
}

int32_t RegCloseKey(HKEY key) {
  std::lock_guard<std::mutex> hold(gLock);
  if (key >= HKEY_CLASSES_ROOT && key - HKEY_CLASSES_ROOT < kRootCount) return kOk;
  return gOpen.erase(key) ? kOk : ERROR_INVALID_HANDLE;
}

int32_t RegSetValueExA(HKEY key, const char* valueName, uint32_t reserved, uint32_t type,
                       const uint8_t* data, uint32_t size) {
  if ((!data && size) || (valueName && std::strlen(valueName) > kMaxValueName)) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> hold(gLock);
  KeyPath path;
  RegNode* node;
  int32_t err = OpenNode(key, &path, &node);
  if (err != kOk) return err;
  PutValue(node, valueName, type,
           std::string(reinterpret_cast<const char*>(data), data ? size : 0));
  return Save(path.root);
}

int32_t RegQueryValueExA(HKEY key, const char* valueName, uint32_t* reserved, uint32_t* type,
                         uint8_t* data, uint32_t* size) {
  if (data && !size) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> hold(gLock);
  KeyPath path;
  RegNode* node;
  int32_t err = OpenNode(key, &path, &node);
  if (err != kOk) return err;
  const RegValue* v = node->Value(valueName ? valueName : "");
  if (!v) return ERROR_FILE_NOT_FOUND;
  if (type) *type = v->type;
  return Answer(v->data, IsText(v->type), data, size);
}

int32_t RegSetValueA(HKEY key, const char* subKey, uint32_t type, const char* data, uint32_t size) {
  if (type != REG_SZ || !data) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> hold(gLock);
  KeyPath path;
  size_t base;
  int32_t err = ResolveExisting(key, subKey, &path, &base);
  if (err != kOk) return err;
  bool made;
  PutValue(MakeKeys(path, base, &made), "", REG_SZ, data);
  return Save(path.root);
}

int32_t RegQueryValueA(HKEY key, const char* subKey, char* data, int32_t* size) {
  if (data && !size) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> hold(gLock);
  KeyPath path;
  size_t base;
  int32_t err = ResolveExisting(key, subKey, &path, &base);
  if (err != kOk) return err;
  RegNode* node = Find(path, path.names.size());
  const RegValue* v = node ? node->Value("") : nullptr;
  if (!v || !IsText(v->type)) return ERROR_FILE_NOT_FOUND;
  uint32_t room = size && *size > 0 ? uint32_t(*size) : 0;
  err = Answer(v->data, true, reinterpret_cast<uint8_t*>(data), size ? &room : nullptr);
  if (size) *size = int32_t(room);
  return err;
}

int32_t RegEnumKeyA(HKEY key, uint32_t index, char* name, uint32_t size) {
  if (!name) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> hold(gLock);
  KeyPath path;
  RegNode* node;
  int32_t err = OpenNode(key, &path, &node);
  if (err != kOk) return err;
  if (index >= node->children.size()) return ERROR_NO_MORE_ITEMS;
  const std::string& child = node->children[index]->name;
  if (child.size() + 1 > size) return ERROR_MORE_DATA;
  std::memcpy(name, child.c_str(), child.size() + 1);
  return kOk;
}

int32_t RegQueryInfoKeyA(HKEY key, char* keyClass, uint32_t* classSize, uint32_t* reserved,
                         uint32_t* subKeys, uint32_t* maxSubKeyLength, uint32_t* maxClassLength,
                         uint32_t* values, uint32_t* maxValueNameLength, uint32_t* maxValueLength,
                         uint32_t* securityDescriptorSize, void* lastWriteTime) {
  if (keyClass && !classSize) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> hold(gLock);
  KeyPath path;
  RegNode* node;
  int32_t err = OpenNode(key, &path, &node);
  if (err != kOk) return err;
  if (keyClass) {
    if (*classSize == 0) return ERROR_MORE_DATA;
    keyClass[0] = 0;
  }
  if (classSize) *classSize = 0;
  uint32_t longestKey = 0, longestName = 0, longestValue = 0;
  for (const auto& c : node->children) longestKey = std::max(longestKey, uint32_t(c->name.size()));
  for (const RegValue& v : node->values) {
    longestName = std::max(longestName, uint32_t(v.name.size()));
    longestValue = std::max(longestValue, AnsweredSize(v));
  }
  if (subKeys) *subKeys = uint32_t(node->children.size());
  if (maxSubKeyLength) *maxSubKeyLength = longestKey;
  if (maxClassLength) *maxClassLength = 0;
  if (values) *values = uint32_t(node->values.size());
  if (maxValueNameLength) *maxValueNameLength = longestName;
  if (maxValueLength) *maxValueLength = longestValue;
  if (securityDescriptorSize) *securityDescriptorSize = 0;
  if (lastWriteTime) std::memset(lastWriteTime, 0, 8);  // a FILETIME: no time kept
  return kOk;
}

int32_t RegDeleteKeyA(HKEY key, const char* subKey) {
  if (!subKey) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> hold(gLock);
  KeyPath path;
  size_t base;
  int32_t err = ResolveExisting(key, subKey, &path, &base);
  if (err != kOk) return err;
  if (path.names.size() == base) return ERROR_INVALID_PARAMETER;  // "" would be the key itself
  RegNode* parent = Find(path, path.names.size() - 1);
  RegNode* target = parent ? parent->Child(path.names.back()) : nullptr;
  if (!target) return ERROR_FILE_NOT_FOUND;
  if (!target->children.empty()) return ERROR_ACCESS_DENIED;
  parent->RemoveChild(target);
  return Save(path.root);
}

}  // namespace win

void ForgetRegistryStore() {
  std::lock_guard<std::mutex> hold(gLock);
  for (Root& r : gRoots) {
    ParseRegistryText("", &r.tree);
    r.loaded = false;
  }
  gOpen.clear();
}
