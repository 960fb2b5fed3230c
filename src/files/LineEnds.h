// Finding the line ends of a text import many bytes at a time.
#pragma once

#include <cstddef>
#include <cstdint>

// Where the lines of a text import end: the offsets of its CR, lone LF and
// Ctrl-Z bytes, found many bytes at a time instead of line by line.

// Entries past the returned count that FindLineEnds may overwrite.
constexpr std::size_t LineEndSlack = 64;

// Writes the offset of every CR (13), Ctrl-Z (26) and LF (10) that does not
// directly follow a CR (the first byte counts as following none) among bytes[0, size) to
// `out`, in increasing order, and returns how many there are. `out` needs
// room for size + LineEndSlack entries; size must stay below 2^32.
// Uses the processor's widest instructions that this program knows.
std::size_t FindLineEnds(const std::uint8_t* bytes, std::size_t size, std::uint32_t* out);

// The same with the instructions that every processor of its kind has.
std::size_t FindLineEndsPortable(const std::uint8_t* bytes, std::size_t size, std::uint32_t* out);
