// The registry store: the keys and values that Windows keeps in its registry,
// here in one text file per root in the Windows folder ("HKEY_LOCAL_MACHINE.txt"
// and so on; format in registry_text.h). Each root is read when first used;
// every change rewrites its file atomically before the call returns, so a value
// survives a restart. The classes root is a root of its own (no merged view).
//
// Keys and value names ignore case and keep the case they were made with;
// "\" separates key names (empty names between separators are skipped). Texts
// (REG_SZ, REG_EXPAND_SZ) end at their first zero byte and are always answered
// with a terminator; other kinds keep their bytes as given. Access masks and
// options are accepted and not checked: the store has no security.
//
// Results are Windows codes: 0 success, ERROR_FILE_NOT_FOUND (2) no such key or
// value, ERROR_INVALID_HANDLE (6) a key that is not open, ERROR_INVALID_PARAMETER
// (87), ERROR_MORE_DATA (234) buffer too small (the size needed is answered),
// ERROR_NO_MORE_ITEMS (259) past the last subkey, ERROR_ACCESS_DENIED (5) a key
// with subkeys to delete, ERROR_CANTWRITE (1013) the file could not be written
// (the change is then undone), ERROR_KEY_DELETED (1018) an open key was deleted.
// All calls may come from any thread.
#pragma once

#include <cstdint>

namespace win {

// A root or an open key: a 32-bit number, so a stale or made-up one is refused.
using HKEY = uint32_t;
constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;

constexpr uint32_t REG_SZ = 1;
constexpr uint32_t REG_EXPAND_SZ = 2;
constexpr uint32_t REG_BINARY = 3;
constexpr uint32_t REG_DWORD = 4;

constexpr uint32_t KEY_READ = 0x20019;
constexpr uint32_t KEY_WRITE = 0x20006;
constexpr uint32_t KEY_ALL_ACCESS = 0xF003F;
constexpr uint32_t REG_OPTION_NON_VOLATILE = 0;
constexpr uint32_t REG_CREATED_NEW_KEY = 1;
constexpr uint32_t REG_OPENED_EXISTING_KEY = 2;

// Opens an existing key below `key` (null or "" opens `key` again).
int32_t RegOpenKeyExA(HKEY key, const char* subKey, uint32_t options, uint32_t access, HKEY* result);
// Opens a key below `key`, making it and the keys on its way when missing.
// `keyClass` and `security` are not kept; `disposition` (may be null) tells
// REG_CREATED_NEW_KEY or REG_OPENED_EXISTING_KEY.
int32_t RegCreateKeyExA(HKEY key, const char* subKey, uint32_t reserved, char* keyClass,
                        uint32_t options, uint32_t access, const void* security, HKEY* result,
                        uint32_t* disposition);
int32_t RegCloseKey(HKEY key);

// Sets a value of an open key (null or "" name: its default value).
int32_t RegSetValueExA(HKEY key, const char* valueName, uint32_t reserved, uint32_t type,
                       const uint8_t* data, uint32_t size);
// Reads a value: `type` and `data` may be null; `size` holds the buffer's size
// and receives the value's (a text's terminator counted).
int32_t RegQueryValueExA(HKEY key, const char* valueName, uint32_t* reserved, uint32_t* type,
                         uint8_t* data, uint32_t* size);

// Sets the default value of a subkey (made when missing) to a text: `type`
// must be REG_SZ and `size` is ignored (the text runs to its zero).
int32_t RegSetValueA(HKEY key, const char* subKey, uint32_t type, const char* data, uint32_t size);
// Reads the default value of a subkey as text. A key without a text default
// value answers ERROR_FILE_NOT_FOUND, like a missing key.
int32_t RegQueryValueA(HKEY key, const char* subKey, char* data, int32_t* size);

// The name of the index-th subkey (from 0, ordered by name ignoring case);
// `size` is the buffer's size in bytes, terminator included.
int32_t RegEnumKeyA(HKEY key, uint32_t index, char* name, uint32_t size);
// Counts and longest sizes of a key; every pointer may be null. Name lengths
// are in characters without the terminator, the longest value in bytes. Keys
// have no class, security or times here: those answer "" and 0.
int32_t RegQueryInfoKeyA(HKEY key, char* keyClass, uint32_t* classSize, uint32_t* reserved,
                         uint32_t* subKeys, uint32_t* maxSubKeyLength, uint32_t* maxClassLength,
                         uint32_t* values, uint32_t* maxValueNameLength, uint32_t* maxValueLength,
                         uint32_t* securityDescriptorSize, void* lastWriteTime);
// Deletes a subkey that has no subkeys of its own, with its values.
int32_t RegDeleteKeyA(HKEY key, const char* subKey);

}  // namespace win

// Drops everything held in memory and closes every open key; the next call
// reads the files again (from the Windows folder of that time).
void ForgetRegistryStore();
