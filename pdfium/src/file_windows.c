/* Windows names files in UTF-16: the narrow fopen would read the UTF-8 path
 * in the ANSI code page. MuPDF's own helper takes the wide road.
 *
 * SPDX-License-Identifier: AGPL-3.0-or-later */

#include "internal.h"

FILE* pdfium_open_file(const char* path) { return (FILE*)fz_fopen_utf8(path, "rb"); }
