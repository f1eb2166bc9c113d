#pragma once

// Call once at the very start of a program that writes PDF files (before any thread starts).
//
// Qt's PDF writer compresses every page through two buffers of some 16 MiB and a fresh zlib
// state. With the C library's defaults those are mapped from the system and handed back after
// each page, so every page pays for mapping and zeroing them anew (a quarter of the time of a
// label run). Taking them from the heap and keeping up to 64 MiB of freed memory for reuse
// avoids that; only the pages actually written count as resident. Does nothing outside glibc.
void keepPageBuffersInHeap();
