// CdrFormat: the value encoding of call arguments and results - tags, array
// element codes and the limits every decoder enforces. OCdrEncoder writes it,
// OCdrDecoder reads it; ORequest walks argument type tables over it.
//
// Byte order: every number most significant byte first (an encoder or decoder
// made with CdrByteOrder 1, as all of this library's are); hyper values high
// word first; float and double as their IEEE bit patterns.
//
// Tagged value: one tag byte, then the value.
//
//   TAG  VALUE                          BYTES AFTER THE TAG
//   01   signed 16-bit                  2
//   02   signed 32-bit                  4
//   03   hyper (signed 64-bit)          8
//   04   unsigned 16-bit                2
//   05   unsigned 32-bit                4
//   06   unsigned hyper                 8
//   07   float                          4
//   08   double                         8
//   09   char                           1
//   0A   string                         u16 length, then that many bytes, no NUL;
//                                       a null text travels as length 0
//   0B   boolean                        1: 0, or 1 for any nonzero value
//   0C   enum                           u16 (0..65535)
//   0D   byte                           1
//   0E   octet                          1
//   65   octet sequence                 u32 length, then the bytes
//
// Array (elements without tags):
//
//   OFFSET  SIZE       DESCRIPTION
//   0       3          enum: 0C, element code (u16)
//   3       5          unsigned 32-bit: 05, element count N
//   8       N x size   the elements; a string element is a whole tagged string
//
//   CODE  ELEMENT         SIZE      CODE  ELEMENT         SIZE
//   15    signed 16-bit   2         22    double          8
//   16    signed 32-bit   4         23    char            1
//   17    hyper           8         24    string          3 + length
//   18    unsigned 16     2         25    boolean         1 (0 or 1)
//   19    unsigned 32     4         26    enum            2
//   20    unsigned hyper  8         27    byte            1
//   21    float           4         28    octet           1
//
// Sequence (argument type 18): enum with the sequence's type code, unsigned
// 32-bit with its length, then by type:
//   1-15, 17   one array of the matching element code (table in OCdrEncoder.cpp)
//   16, 19     unsigned 32-bit length again, then each element through the
//              entry's marshal function
//   18         unsigned 32-bit length again, then each element as a sequence
//   20         unsigned 32-bit length again, then each element as tag 05 + id
// Example, a sequence of three signed 32-bit values 1, 2, 3:
//   0C 00 04  05 00 00 00 03  0C 00 10  05 00 00 00 03
//   00 00 00 01  00 00 00 02  00 00 00 03
//
// Receivers read tag bytes and element codes without checking them: a value is
// taken as the type its argument table says. Every length and count a peer
// sends is checked against the bytes left before anything is allocated.
#pragma once

#include <cstdint>

namespace qk::remote {

// 1: most significant byte first; any other value: least significant first.
using CdrByteOrder = int;
constexpr CdrByteOrder CDR_BIG_ENDIAN = 1;
constexpr CdrByteOrder CDR_LITTLE_ENDIAN = 2;

namespace cdr {

enum Tag : uint8_t {
    TAG_SHORT = 1,
    TAG_LONG = 2,
    TAG_HYPER = 3,
    TAG_USHORT = 4,
    TAG_ULONG = 5,
    TAG_UHYPER = 6,
    TAG_FLOAT = 7,
    TAG_DOUBLE = 8,
    TAG_CHAR = 9,
    TAG_STRING = 10,
    TAG_BOOLEAN = 11,
    TAG_ENUM = 12,
    TAG_BYTE = 13,
    TAG_OCTET = 14,
    TAG_OCTET_SEQUENCE = 101,
};

enum ArrayCode : uint16_t {
    ARRAY_SHORT = 15,
    ARRAY_LONG = 16,
    ARRAY_HYPER = 17,
    ARRAY_USHORT = 18,
    ARRAY_ULONG = 19,
    ARRAY_UHYPER = 20,
    ARRAY_FLOAT = 21,
    ARRAY_DOUBLE = 22,
    ARRAY_CHAR = 23,
    ARRAY_STRING = 24,
    ARRAY_BOOLEAN = 25,
    ARRAY_ENUM = 26,
    ARRAY_BYTE = 27,
    ARRAY_OCTET = 28,
};

// Bytes of an array's head (enum + count), of a string's head (tag + length).
constexpr uint32_t ARRAY_HEAD_SIZE = 8;
constexpr uint32_t STRING_HEAD_SIZE = 3;
// The longest text a string can carry; longer ones are refused, not cut.
constexpr uint32_t MAX_STRING_LENGTH = 0xFFFF;
// Enum values travel as u16; others are refused, not cut.
constexpr int MAX_ENUM = 0xFFFF;
// Structs, interfaces and sequences nest through marshal functions; deeper
// nesting than this (a cycle, or a peer's hostile input) is refused.
constexpr int MAX_NESTING = 32;

} // namespace cdr
} // namespace qk::remote
