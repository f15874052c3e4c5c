// The private profile file: an INI-style text file of sections and key lines
// that the program reads and rewrites itself.
#pragma once

#include <cstddef>

// Result codes of ProfileRead and ProfileWrite.
constexpr int PROFILE_FOUND = 0;  // Read: found. Write: done in place or file created.
// Read: the file cannot be opened. Write: nothing was stored (the file
// cannot be made, opened for writing or written, or the texts are refused);
// the file is left as it was.
constexpr int PROFILE_NO_FILE = 1;
constexpr int PROFILE_NO_SECTION = 2;
constexpr int PROFILE_NO_KEY = 3;

// Both routines hold an advisory lock on the file for the whole call, shared
// for a read and exclusive for a write, so that copies of the program on
// other ports never interleave their rewrites. A write rewrites the same
// file in place. Lines of any length are read whole: a long line is matched
// only by its beginning and copied through unchanged.

// Leaves the value of key in section (or the default) in buffer, at most
// capacity bytes with the terminator.
int ProfileRead(const char* section, const char* key, const char* defaultValue, char* buffer,
                std::size_t capacity, const char* fileName);
// Sets key to value; an empty value removes the key, an empty key with an
// empty value removes the section. Texts holding a line end, a key that
// holds "=" or begins with a space, "[" or ";", and an empty key with a
// value are refused with PROFILE_NO_FILE.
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
