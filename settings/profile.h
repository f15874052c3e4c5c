// The private profile file: an INI-style text file of sections and key lines
// that the program reads and rewrites itself.
#pragma once

#include <cstddef>

// Result codes of ProfileRead and ProfileWrite.
constexpr int PROFILE_FOUND = 0;    // Read: found. Write: done in place or file created.
constexpr int PROFILE_NO_FILE = 1;  // Read: the file cannot be opened.
constexpr int PROFILE_NO_SECTION = 2;
constexpr int PROFILE_NO_KEY = 3;

// Leaves the value of key in section (or the default) in buffer, at most
// capacity bytes with the terminator.
int ProfileRead(const char* section, const char* key, const char* defaultValue, char* buffer,
                std::size_t capacity, const char* fileName);
// Sets key to value; an empty value removes the key, an empty key with an
// empty value removes the section.
int ProfileWrite(const char* section, const char* key, const char* value, const char* fileName);

// The same, bound to MainSection and ProfilePath with a key of SettingKeys.
int SettingRead(int index, const char* defaultValue, char* buffer, std::size_t capacity);
int SettingWrite(int index, const char* value);

// The same, bound to the address-book section "Jotnet/2_Names".
int NamesRead(const char* key, const char* defaultValue, char* buffer, std::size_t capacity);
int NamesWrite(const char* key, const char* value);

// Flag tests. They are not each other's opposite.
bool ValueIsOn(const char* text);
bool ValueIsOff(const char* text);
