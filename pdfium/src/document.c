/* Wraps the caller's block reader in a MuPDF stream, opens the PDF over it and hands out
   reference-counted document and page records. Opening by path is a thin layer that supplies a
   stdio-backed reader and then ties the open file to the document. A loaded page holds a reference
   on its document and fixes its matrix and bounds once; the size, bounding-box and coordinate
   functions work from those two values. Exceptions from MuPDF are caught here and become return
   values, with a last-error code when loading fails. The feature macro has to precede the first
   system header, or fseeko and ftello may go undeclared. */
#define _POSIX_C_SOURCE 200809L
/*
 * Documents and pages: opening through the caller's block reader, the page
 * count, loading pages, page geometry as displayed, and the conversion
 * between user space and device pixels.
 *
 * SPDX-License-Identifier: AGPL-3.0-or-later
 */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "internal.h"

/* ---- A MuPDF stream over FPDF_FILEACCESS ------------------------------- */

/* Blocks are fetched as the parser asks for them; the file is never read
 * whole. */
#define BLOCK_SIZE 65536

/* Holds a copy of the caller's access record, so that record may go out of scope after opening.
   What m_Param points to may not: blocks are still fetched through it while the document lives. */
typedef struct {
  FPDF_FILEACCESS access;
  uint64_t position; /* file offset of the byte after the buffer */
  unsigned char buffer[BLOCK_SIZE];
} access_state;

/* MuPDF calls this when its buffer is used up. It refills the block and returns the first byte,
   already consumed through rp. A file of 70000 bytes gives 65536 bytes, then 4464, then EOF. */
static int access_next(fz_context* ctx, fz_stream* stm, size_t max) {
  (void)max; /* always fill the whole block: one-byte reads are common */
  access_state* state = stm->state;
  uint64_t length = state->access.m_FileLen;
  if (state->position >= length) return EOF;
  uint64_t n = length - state->position;
  if (n > BLOCK_SIZE) n = BLOCK_SIZE;
  /* A zero return from the reader becomes an exception. The position moves only after a successful
     read, so it keeps matching what the buffer holds. */
  if (!state->access.m_GetBlock(state->access.m_Param,
                                (unsigned long)state->position, state->buffer,
                                (unsigned long)n))
    fz_throw(ctx, FZ_ERROR_GENERIC, "cannot read block at %llu",
             (unsigned long long)state->position);
  state->position += n;
  stm->rp = state->buffer;
  stm->wp = state->buffer + n;
  stm->pos = (int64_t)state->position;
  return *stm->rp++;
}

/* Only SEEK_END is treated as relative; any other whence is taken as an absolute offset. The
   result is clamped to the file, so -10 from the end of 1000 bytes gives 990 and -2000 gives 0. */
static void access_seek(fz_context* ctx, fz_stream* stm, int64_t offset,
                        int whence) {
  (void)ctx;
  access_state* state = stm->state;
  int64_t length = (int64_t)state->access.m_FileLen;
  if (whence == SEEK_END) offset += length;
  if (offset < 0) offset = 0;
  if (offset > length) offset = length;
  state->position = (uint64_t)offset;
  stm->pos = offset;
  /* Equal pointers mean an empty buffer, which makes the next read go through access_next at the
     new position. Without this, bytes from the old position would be returned. */
  stm->rp = stm->wp = state->buffer;
}

/* Frees the stream state alone; m_Param stays with whoever supplied it. */
static void access_drop(fz_context* ctx, void* state) { fz_free(ctx, state); }

/* PDFium looks for the header within the first kilobyte and refuses
 * anything without one; MuPDF would try to repair almost any file. */
static int has_pdf_header(FPDF_FILEACCESS* access) {
  /* The four extra bytes let a five-byte marker that starts at offset 1023 fit, since it ends at
     1028. */
  unsigned char head[1024 + 4];
  unsigned long n = access->m_FileLen < sizeof head ? access->m_FileLen
                                                     : (unsigned long)sizeof head;
  /* Files under five bytes are turned down without calling the reader. */
  if (n < 5 || !access->m_GetBlock(access->m_Param, 0, head, n)) return 0;
  for (unsigned long i = 0; i + 5 <= n; i++)
    if (memcmp(head + i, "%PDF-", 5) == 0) return 1;
  return 0;
}

static int message_mentions(const char* message, const char* word) {
  return message && strstr(message, word) != NULL;
}

/* Returns a document carrying one reference for the caller, or NULL with the last error set. The
   reader must keep working until the last reference is gone, not merely until this call returns. */
FPDF_DOCUMENT FPDF_LoadCustomDocument(FPDF_FILEACCESS* pFileAccess,
                                      FPDF_BYTESTRING password) {
  fz_context* ctx = pdfium_ctx;
  if (!ctx) {
    pdfium_set_last_error(FPDF_ERR_UNKNOWN);
    return NULL;
  }
  if (!pFileAccess || !pFileAccess->m_GetBlock) {
    pdfium_set_last_error(FPDF_ERR_FILE);
    return NULL;
  }
  if (!has_pdf_header(pFileAccess)) {
    pdfium_set_last_error(FPDF_ERR_FORMAT);
    return NULL;
  }

  struct fpdf_document_t__* result = NULL;
  fz_stream* stm = NULL;
  pdf_document* doc = NULL;
  unsigned long error = FPDF_ERR_SUCCESS;
  /* fz_throw leaves the try block by longjmp; fz_var keeps locals changed inside it from holding
     stale values in the always and catch blocks. */
  fz_var(result);
  fz_var(stm);
  fz_var(doc);
  fz_var(error);
  fz_try(ctx) {
    access_state* state = fz_malloc_struct(ctx, access_state);
    state->access = *pFileAccess;
    /* The stream takes over state and releases it through access_drop, so there is no separate
       free in this function. */
    stm = fz_new_stream(ctx, state, access_next, access_drop);
    stm->seek = access_seek;
    doc = pdf_open_document_with_stream(ctx, stm);
    if (pdf_needs_password(ctx, doc)) {
      /* An owner password alone leaves the empty user password valid, and
       * MuPDF has tried that already. */
      if (!password || !pdf_authenticate_password(ctx, doc, password))
        error = FPDF_ERR_PASSWORD;
    }
    /* A wrong password is recorded without throwing, because the catch block would overwrite
       FPDF_ERR_PASSWORD with a format or security code. */
    if (error == FPDF_ERR_SUCCESS) {
      /* The catalog and page count are read now so that a file whose structure makes either throw
         fails here instead of at the first page. */
      pdf_obj* root = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root));
      if (!pdf_is_dict(ctx, root)) fz_throw(ctx, FZ_ERROR_GENERIC, "no catalog");
      (void)pdf_count_pages(ctx, doc);
      result = fz_malloc_struct(ctx, struct fpdf_document_t__);
      result->doc = doc;
      result->refs = 1;
      /* The record now owns the document; clearing the local turns the drop in fz_always into a
         no-op. */
      doc = NULL;
    }
  }
  fz_always(ctx) {
    /* Dropped on success too: the open document keeps its own reference to the stream. */
    fz_drop_stream(ctx, stm);
    pdf_drop_document(ctx, doc);
  }
  fz_catch(ctx) {
    const char* message = fz_caught_message(ctx);
    /* The message text is what tells the causes apart; "crypt" also matches words such as
       "encryption". */
    if (message_mentions(message, "crypt") || message_mentions(message, "security"))
      error = FPDF_ERR_SECURITY;
    else
      error = FPDF_ERR_FORMAT;
    result = NULL;
  }
  if (!result) {
    pdfium_set_last_error(error == FPDF_ERR_SUCCESS ? FPDF_ERR_UNKNOWN : error);
    return NULL;
  }
  /* Counted only once nothing can fail any more. FPDF_DestroyLibrary keeps the context while this
     total is above zero. */
  pdfium_live_objects++;
  pdfium_set_last_error(FPDF_ERR_SUCCESS);
  return result;
}

typedef struct {
  FILE* file;
} file_param;

/* Seeks before each read, so it does not depend on where the file was left. A short read counts as
   failure, because callers ask only for ranges inside the recorded length. */
static int file_get_block(void* param, unsigned long position,
                          unsigned char* buffer, unsigned long size) {
  FILE* file = ((file_param*)param)->file;
  if (fseeko(file, (off_t)position, SEEK_SET) != 0) return 0;
  return fread(buffer, 1, size, file) == size;
}

FPDF_DOCUMENT FPDF_LoadDocument(FPDF_STRING file_path,
                                FPDF_BYTESTRING password) {
  file_param* param = file_path ? malloc(sizeof *param) : NULL;
  if (param) param->file = pdfium_open_file(file_path);
  /* -1 is the single failure mark: a NULL path, a failed allocation, open or seek all leave it in
     place, and ftello returns it on error. */
  off_t length = -1;
  if (param && param->file && fseeko(param->file, 0, SEEK_END) == 0)
    length = ftello(param->file);
  if (length < 0) {
    if (param && param->file) fclose(param->file);
    free(param);
    pdfium_set_last_error(FPDF_ERR_FILE);
    return NULL;
  }
  FPDF_FILEACCESS access = {(unsigned long)length, file_get_block, param};
  FPDF_DOCUMENT document = FPDF_LoadCustomDocument(&access, password);
  if (!document) {
    /* No document took over the file, so it is closed here. The last error stays as
       FPDF_LoadCustomDocument set it. */
    fclose(param->file);
    free(param);
    return NULL;
  }
  /* The document reads on demand: the file stays open with it. */
  document->file = param->file;
  document->file_param = param;
  return document;
}

/* Gives up one reference and tears down at zero. The document goes first, since its stream reads
   through the file and its parameter. Each block returns to the allocator it came from: file_param
   to free, the record to fz_free. */
void pdfium_release_document(struct fpdf_document_t__* document) {
  if (!document || --document->refs > 0) return;
  pdf_drop_document(pdfium_ctx, document->doc);
  if (document->file) fclose(document->file);
  free(document->file_param);
  fz_free(pdfium_ctx, document);
  pdfium_live_objects--;
}

/* Gives up the caller's reference only. With two pages loaded refs falls from 3 to 2, and the
   document lasts until both are closed. */
void FPDF_CloseDocument(FPDF_DOCUMENT document) {
  if (!document || !pdfium_ctx) return;
  pdfium_release_document(document);
}

int FPDF_GetPageCount(FPDF_DOCUMENT document) {
  fz_context* ctx = pdfium_ctx;
  if (!document || !ctx) return 0;
  int count = 0;
  fz_try(ctx) count = pdf_count_pages(ctx, document->doc);
  fz_catch(ctx) count = 0;
  return count < 0 ? 0 : count;
}

/* ---- Pages ------------------------------------------------------------ */

static int page_rotation(fz_context* ctx, pdf_obj* page_obj) {
  /* The same snapping MuPDF applies when it lays out the page, so the
   * reported rotation matches what is drawn. */
  int rotate = pdf_to_int(ctx, pdf_dict_get_inheritable(ctx, page_obj, PDF_NAME(Rotate)));
  /* Normalises to 0..359 and rounds to the nearest quarter turn: -90 becomes 270 and returns 3,
     100 returns 1, and 350 rounds up to 360, which wraps to 0. */
  rotate %= 360;
  if (rotate < 0) rotate += 360;
  rotate = 90 * ((rotate + 45) / 90);
  if (rotate >= 360) rotate = 0;
  return rotate / 90;
}

FPDF_PAGE FPDF_LoadPage(FPDF_DOCUMENT document, int page_index) {
  fz_context* ctx = pdfium_ctx;
  if (!document || !ctx || page_index < 0) return NULL;
  struct fpdf_page_t__* result = NULL;
  pdf_page* page = NULL;
  fz_var(result);
  fz_var(page);
  fz_try(ctx) {
    if (page_index >= pdf_count_pages(ctx, document->doc))
      fz_throw(ctx, FZ_ERROR_GENERIC, "no such page");
    page = pdf_load_page(ctx, document->doc, page_index);
    fz_rect mediabox;
    fz_matrix ctm;
    pdf_page_transform(ctx, page, &mediabox, &ctm);
    result = fz_malloc_struct(ctx, struct fpdf_page_t__);
    result->owner = document;
    result->page = page;
    result->user_to_page = ctm;
    /* Bounds are taken after /Rotate, so a 612 by 792 page with /Rotate 90 is 792 wide and 612
       high. */
    result->bounds = fz_transform_rect(mediabox, ctm);
    result->rotation = page_rotation(ctx, page->obj);
    /* Ownership passes to the record as the last step; until then a throw lets fz_always drop the
       page. */
    page = NULL;
  }
  fz_always(ctx) fz_drop_page(ctx, (fz_page*)page);
  fz_catch(ctx) result = NULL;
  if (!result) {
    /* A missing page, a page tree that loops or a page object that does
     * not read: PDFium's code for a page that cannot be had. */
    pdfium_set_last_error(FPDF_ERR_PAGE);
    return NULL;
  }
  /* Keeps the document open under the page; FPDF_ClosePage gives this reference back. */
  document->refs++;
  pdfium_live_objects++;
  return result;
}

void FPDF_ClosePage(FPDF_PAGE page) {
  if (!page || !pdfium_ctx) return;
  /* The page is dropped before its document, because the release that follows may be the last one. */
  fz_drop_page(pdfium_ctx, (fz_page*)page->page);
  pdfium_release_document(page->owner);
  fz_free(pdfium_ctx, page);
  pdfium_live_objects--;
}

float FPDF_GetPageWidthF(FPDF_PAGE page) {
  return page ? page->bounds.x1 - page->bounds.x0 : 0.0f;
}

float FPDF_GetPageHeightF(FPDF_PAGE page) {
  return page ? page->bounds.y1 - page->bounds.y0 : 0.0f;
}

double FPDF_GetPageWidth(FPDF_PAGE page) { return FPDF_GetPageWidthF(page); }

double FPDF_GetPageHeight(FPDF_PAGE page) { return FPDF_GetPageHeightF(page); }

int FPDFPage_GetRotation(FPDF_PAGE page) { return page ? page->rotation : -1; }

static FPDF_BOOL page_box(FPDF_PAGE page, pdf_obj* key, float* left,
                          float* bottom, float* right, float* top) {
  fz_context* ctx = pdfium_ctx;
  if (!page || !ctx || !left || !bottom || !right || !top) return 0;
  FPDF_BOOL found = 0;
  fz_try(ctx) {
    /* The box may come from a parent node of the page tree. Its numbers are returned as stored,
       with no corner sorting or rotation, and a missing CropBox yields 0, not the MediaBox. */
    pdf_obj* box = pdf_dict_get_inheritable(ctx, page->page->obj, key);
    if (pdf_is_array(ctx, box) && pdf_array_len(ctx, box) == 4) {
      *left = pdf_array_get_real(ctx, box, 0);
      *bottom = pdf_array_get_real(ctx, box, 1);
      *right = pdf_array_get_real(ctx, box, 2);
      *top = pdf_array_get_real(ctx, box, 3);
      found = 1;
    }
  }
  fz_catch(ctx) found = 0;
  return found;
}

FPDF_BOOL FPDFPage_GetCropBox(FPDF_PAGE page, float* left, float* bottom,
                              float* right, float* top) {
  return page_box(page, PDF_NAME(CropBox), left, bottom, right, top);
}

FPDF_BOOL FPDFPage_GetMediaBox(FPDF_PAGE page, float* left, float* bottom,
                               float* right, float* top) {
  return page_box(page, PDF_NAME(MediaBox), left, bottom, right, top);
}

FPDF_BOOL FPDF_GetPageBoundingBox(FPDF_PAGE page, FS_RECTF* rect) {
  if (!page || !rect) return 0;
  /* Undoes the page transform to get back to user space, where y points up. The transformed
     rectangle has ordered corners, so y0 is the bottom edge. */
  fz_rect user = fz_transform_rect(page->bounds, fz_invert_matrix(page->user_to_page));
  rect->left = user.x0;
  rect->bottom = user.y0;
  rect->right = user.x1;
  rect->top = user.y1;
  return 1;
}

/* ---- User space and device pixels ------------------------------------- */

fz_matrix pdfium_display_matrix(const struct fpdf_page_t__* page, int start_x,
                                int start_y, int size_x, int size_y,
                                int rotate) {
  float w = page->bounds.x1 - page->bounds.x0;
  float h = page->bounds.y1 - page->bounds.y0;
  /* Brings any turn count into 0..3, negative ones included: -1 becomes 3 and 5 becomes 1. */
  rotate %= 4;
  if (rotate < 0) rotate += 4;
  /* Page space with the visible area's corner at the origin, turned
   * clockwise on screen (y points down here), moved back into the first
   * quadrant, then stretched onto the target rectangle. */
  fz_matrix turn = fz_rotate(90.0f * rotate);
  /* For 612 by 792 and one turn, x runs from -792 to 0 and y from 0 to 612. The later translation
     by -turned.x0 adds 792 to bring it back to the origin. */
  fz_rect turned = fz_transform_rect(fz_make_rect(0, 0, w, h), turn);
  float tw = turned.x1 - turned.x0;
  float th = turned.y1 - turned.y0;
  fz_matrix m = page->user_to_page;
  /* fz_concat applies its left matrix first, so the steps take effect in the order written. */
  m = fz_concat(m, fz_translate(-page->bounds.x0, -page->bounds.y0));
  m = fz_concat(m, turn);
  m = fz_concat(m, fz_translate(-turned.x0, -turned.y0));
  /* An empty page gets a scale of 0 instead of a division by zero. */
  m = fz_concat(m, fz_scale(tw > 0 ? size_x / tw : 0, th > 0 ? size_y / th : 0));
  m = fz_concat(m, fz_translate(start_x, start_y));
  return m;
}

/* Saturates at the int range and rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
   NaN is tested first because it would pass both range comparisons. */
static int round_to_int(double v) {
  if (!(v == v)) return 0;
  if (v > 2147483647.0) return 2147483647;
  if (v < -2147483648.0) return (-2147483647 - 1);
  return (int)lround(v);
}

FPDF_BOOL FPDF_PageToDevice(FPDF_PAGE page, int start_x, int start_y,
                            int size_x, int size_y, int rotate, double page_x,
                            double page_y, int* device_x, int* device_y) {
  if (!page || !device_x || !device_y || size_x <= 0 || size_y <= 0) return 0;
  fz_matrix m = pdfium_display_matrix(page, start_x, start_y, size_x, size_y, rotate);
  /* Computed in double, as a fz_point would round the caller's coordinates to float first. */
  double x = page_x * m.a + page_y * m.c + m.e;
  double y = page_x * m.b + page_y * m.d + m.f;
  *device_x = round_to_int(x);
  *device_y = round_to_int(y);
  return 1;
}

FPDF_BOOL FPDF_DeviceToPage(FPDF_PAGE page, int start_x, int start_y,
                            int size_x, int size_y, int rotate, int device_x,
                            int device_y, double* page_x, double* page_y) {
  if (!page || !page_x || !page_y || size_x <= 0 || size_y <= 0) return 0;
  /* Inverts the same matrix FPDF_PageToDevice uses, so both need identical placement arguments to
     agree. The casts below keep int times float from being evaluated in single precision. */
  fz_matrix m = fz_invert_matrix(
      pdfium_display_matrix(page, start_x, start_y, size_x, size_y, rotate));
  *page_x = device_x * (double)m.a + device_y * (double)m.c + m.e;
  *page_y = device_x * (double)m.b + device_y * (double)m.d + m.f;
  return 1;
}
