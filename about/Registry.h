#pragma once

#include <QByteArray>
#include <QtGlobal>

// A key handed out by a registry backend; predefined roots are 32-bit values of their own.
using RegistryKey = quintptr;

inline constexpr quint32 kHKeyLocalMachine = 0x80000002;

// Value types.
inline constexpr quint32 kRegSz = 1;    // text
inline constexpr quint32 kRegDword = 4; // 32-bit number, little-endian

// Result codes, the system's own numbers.
inline constexpr long kRegSuccess = 0;
inline constexpr long kRegFileNotFound = 2;
inline constexpr long kRegMoreData = 234;

// Access asked for when the about box opens a key: query and set value, create and enumerate
// sub-keys, notify, create link, read control.
inline constexpr quint32 kKeyAccessReadWrite = 0x2003F;

// The three registry operations the about box needs. Names are bytes in the system code page.
class RegistryApi
{
public:
    virtual ~RegistryApi() = default;

    // Opens subKey under root with the given access; stores the key in *key on kRegSuccess.
    virtual long openKey(quint32 root, const QByteArray& subKey, quint32 access,
                         RegistryKey* key) = 0;
    // Reads value `name` of an open key into data, which holds *size bytes: sets *type and
    // *size to the value's type and size in bytes. A value larger than *size answers
    // kRegMoreData with *size set to the size needed.
    virtual long queryValue(RegistryKey key, const QByteArray& name, quint32* type, char* data,
                            quint32* size) = 0;
    // Closes a key opened by openKey.
    virtual long closeKey(RegistryKey key) = 0;
};
