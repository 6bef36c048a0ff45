/*
 * Shared state of pdfium.so: the one MuPDF context, the handle records
 * behind PDFium's opaque pointers, and helpers used across the sources.
 * Everything here is C: MuPDF's error handling uses setjmp/longjmp, which
 * must never cross C++ frames.
 *
 * SPDX-License-Identifier: AGPL-3.0-or-later
 */
#ifndef BRISNEL_PDFIUM_INTERNAL_H
#define BRISNEL_PDFIUM_INTERNAL_H

#include <stdio.h>

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include "pdfium_interface.h"

/* The context created by FPDF_InitLibrary; NULL before and after. */
extern fz_context* pdfium_ctx;

/* Number of documents, pages, text pages, bitmaps and form handles alive:
 * the context is kept while any of them still refers to it. */
extern long pdfium_live_objects;

void pdfium_set_last_error(unsigned long code);

/* Opens a file for reading by its UTF-8 path, as FPDF_LoadDocument is
 * given it (file_posix.c, file_windows.c: one of them is built). */
FILE* pdfium_open_file(const char* path);

struct fpdf_document_t__ {
  pdf_document* doc;
  int refs; /* the open document itself plus one per loaded page */
  FILE* file;       /* opened by FPDF_LoadDocument, else NULL */
  void* file_param; /* its block reader's state */
};

struct fpdf_page_t__ {
  struct fpdf_document_t__* owner;
  pdf_page* page;
  /* PDF user space to MuPDF's page space (origin at the top left of the
   * visible area, y downward, /Rotate applied). */
  fz_matrix user_to_page;
  /* The visible area (crop box clipped to the media box) in page space. */
  fz_rect bounds;
  int rotation; /* quarter turns clockwise, 0 to 3 */
};

struct pdfium_char {
  unsigned int unicode;
  int generated; /* a space or line break PDFium adds between runs */
  float font_size;
  fz_point origin; /* user space */
  fz_rect tight;   /* user space, y upward */
  fz_rect loose;   /* user space, y upward */
};

struct fpdf_textpage_t__ {
  int count; /* characters found, generated ones included */
  int stored;
  int cap;
  struct pdfium_char* chars;
};

struct fpdf_bitmap_t__ {
  int width;
  int height;
  int stride;
  int format;
  unsigned char* buffer;
  int owned;
};

struct fpdf_form_handle_t__ {
  struct fpdf_document_t__* owner;
  FPDF_FORMFILLINFO* info;
};

void pdfium_release_document(struct fpdf_document_t__* document);

/* The transform from PDF user space to device pixels for a page displayed
 * at (start_x, start_y) with size (size_x, size_y) and rotate extra
 * quarter turns, as FPDF_RenderPageBitmap and FPDF_PageToDevice use it. */
fz_matrix pdfium_display_matrix(const struct fpdf_page_t__* page,
                                int start_x,
                                int start_y,
                                int size_x,
                                int size_y,
                                int rotate);

#endif
