/*
 * Library set-up and shut-down, the last-error value, and MuPDF's context:
 * its allocations are capped so that a hostile document cannot exhaust the
 * machine's memory, and its warnings and errors are kept off standard
 * error (the caller reports failures in its own words).
 *
 * SPDX-License-Identifier: AGPL-3.0-or-later
 */
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include "internal.h"

fz_context* pdfium_ctx = NULL;
long pdfium_live_objects = 0;

static unsigned long last_error = FPDF_ERR_SUCCESS;

void pdfium_set_last_error(unsigned long code) { last_error = code; }

unsigned long FPDF_GetLastError(void) { return last_error; }

/* ---- Capped allocator -------------------------------------------------- */

/* Far above what any real page needs, far below what would take the
 * machine down. */
#define ALLOCATION_LIMIT ((size_t)3 << 30)

typedef union {
  size_t size;
  max_align_t align;
} block_header;

static size_t allocated = 0;

static void* capped_malloc(void* user, size_t size) {
  (void)user;
  if (size > ALLOCATION_LIMIT - allocated) return NULL;
  block_header* block = malloc(sizeof(block_header) + size);
  if (!block) return NULL;
  block->size = size;
  allocated += size;
  return block + 1;
}

static void capped_free(void* user, void* ptr) {
  (void)user;
  if (!ptr) return;
  block_header* block = (block_header*)ptr - 1;
  allocated -= block->size;
  free(block);
}

static void* capped_realloc(void* user, void* ptr, size_t size) {
  if (!ptr) return capped_malloc(user, size);
  if (size == 0) {
    capped_free(user, ptr);
    return NULL;
  }
  block_header* block = (block_header*)ptr - 1;
  size_t old = block->size;
  if (size > old && size - old > ALLOCATION_LIMIT - allocated) return NULL;
  block_header* grown = realloc(block, sizeof(block_header) + size);
  if (!grown) return NULL;
  allocated = allocated - old + size;
  grown->size = size;
  return grown + 1;
}

static const fz_alloc_context capped_alloc = {NULL, capped_malloc,
                                              capped_realloc, capped_free};

static void quiet(void* user, const char* message) {
  (void)user;
  (void)message;
}

/* ---- Initialisation ---------------------------------------------------- */

void FPDF_InitLibrary(void) { FPDF_InitLibraryWithConfig(NULL); }

void FPDF_InitLibraryWithConfig(const FPDF_LIBRARY_CONFIG* config) {
  (void)config; /* font paths and renderer choice do not apply here */
  if (pdfium_ctx) return;
  fz_context* ctx = fz_new_context(&capped_alloc, NULL, FZ_STORE_DEFAULT);
  if (!ctx) return;
  fz_set_warning_callback(ctx, quiet, NULL);
  fz_set_error_callback(ctx, quiet, NULL);
  pdfium_ctx = ctx;
  last_error = FPDF_ERR_SUCCESS;
}

void FPDF_DestroyLibrary(void) {
  if (!pdfium_ctx) return;
  /* Objects the caller forgot to release still point into the context;
   * leaking it is better than leaving them dangling. */
  if (pdfium_live_objects > 0) return;
  fz_drop_context(pdfium_ctx);
  pdfium_ctx = NULL;
}
