/* File names on POSIX systems are bytes, taken as they are.
 *
 * SPDX-License-Identifier: AGPL-3.0-or-later */

#include "internal.h"

FILE* pdfium_open_file(const char* path) { return fopen(path, "rb"); }
