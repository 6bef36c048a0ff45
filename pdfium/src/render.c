/*
 * Bitmaps, page rendering and the form-fill environment.
 *
 * Bitmaps hold PDFium's pixel layouts (grey, BGR, BGRx, BGRA without
 * premultiplied alpha, rows padded as the caller or PDFium chose). MuPDF
 * draws straight into the bitmap's memory; for BGRA the region drawn is
 * premultiplied first and converted back afterwards, so that the page is
 * composited over what the bitmap held, as PDFium does.
 *
 * SPDX-License-Identifier: AGPL-3.0-or-later
 */
#include <limits.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "internal.h"

/* ---- Bitmaps ---------------------------------------------------------- */

static int bytes_per_pixel(int format) {
  /* Zero marks an unsupported format. FPDFBitmap_CreateEx refuses it, so the drawing code can
     assume one of these four. */
  switch (format) {
    case FPDFBitmap_Gray: return 1;
    case FPDFBitmap_BGR: return 3;
    case FPDFBitmap_BGRx:
    case FPDFBitmap_BGRA: return 4;
    default: return 0;
  }
}

/* Wraps the caller's memory when first_scan is given, otherwise allocates. Returns NULL for bad
   dimensions, an unsupported format, a stride too small for a row, or failed allocation. */
FPDF_BITMAP FPDFBitmap_CreateEx(int width, int height, int format,
                                void* first_scan, int stride) {
  int bpp = bytes_per_pixel(format);
  if (bpp == 0 || width <= 0 || height <= 0) return NULL;
  /* Leaves headroom so that neither width * bpp nor the + 3 used for rounding can overflow an int. */
  if (width > INT_MAX / bpp - 3) return NULL;
  int min_stride = width * bpp;
  /* Rows allocated here are padded to four bytes, while caller memory is assumed tightly packed. A
     BGR bitmap 5 pixels wide needs 15 bytes a row: stride 16 when allocated, 15 when supplied. */
  if (stride == 0) stride = first_scan ? min_stride : (min_stride + 3) / 4 * 4;
  if (stride < min_stride) return NULL;
  /* Multiplied in 64 bits so the test itself cannot overflow: 40000 by 60000 is 2400000000, above
     INT_MAX, and is refused. */
  if ((int64_t)stride * height > INT_MAX) return NULL;
  struct fpdf_bitmap_t__* bitmap = calloc(1, sizeof *bitmap);
  if (!bitmap) return NULL;
  bitmap->width = width;
  bitmap->height = height;
  bitmap->stride = stride;
  bitmap->format = format;
  if (first_scan) {
    /* owned stays 0 from calloc, so FPDFBitmap_Destroy leaves this memory to the caller, who must
       keep it alive as long as the bitmap. */
    bitmap->buffer = first_scan;
  } else {
    /* Zeroed pixels mean a new BGRA bitmap starts fully transparent and the other formats start
       black. */
    bitmap->buffer = calloc((size_t)stride, (size_t)height);
    bitmap->owned = 1;
    if (!bitmap->buffer) {
      free(bitmap);
      return NULL;
    }
  }
  pdfium_live_objects++;
  return bitmap;
}

FPDF_BITMAP FPDFBitmap_Create(int width, int height, int alpha) {
  return FPDFBitmap_CreateEx(width, height,
                             alpha ? FPDFBitmap_BGRA : FPDFBitmap_BGRx, NULL, 0);
}

int FPDFBitmap_GetFormat(FPDF_BITMAP bitmap) {
  return bitmap ? bitmap->format : FPDFBitmap_Unknown;
}

void* FPDFBitmap_GetBuffer(FPDF_BITMAP bitmap) {
  return bitmap ? bitmap->buffer : NULL;
}

int FPDFBitmap_GetWidth(FPDF_BITMAP bitmap) { return bitmap ? bitmap->width : 0; }

int FPDFBitmap_GetHeight(FPDF_BITMAP bitmap) {
  return bitmap ? bitmap->height : 0;
}

int FPDFBitmap_GetStride(FPDF_BITMAP bitmap) {
  return bitmap ? bitmap->stride : 0;
}

void FPDFBitmap_Destroy(FPDF_BITMAP bitmap) {
  if (!bitmap) return;
  /* Only memory allocated by FPDFBitmap_CreateEx is freed; a pointer fetched through
     FPDFBitmap_GetBuffer is dangling after that. */
  if (bitmap->owned) free(bitmap->buffer);
  free(bitmap);
  pdfium_live_objects--;
}

/* Half-open: x1 and y1 lie just past the last pixel covered. */
typedef struct {
  int x0, y0, x1, y1;
} pixel_rect;

/* Intersects a rectangle with the bitmap; returns 0 and leaves out unset when nothing remains. The
   64-bit parameters keep left + width from overflowing. On a bitmap 30 wide, left -10 with width
   50 ends at 40 and is cut to 0..30. */
static int clip_to_bitmap(FPDF_BITMAP bitmap, int64_t left, int64_t top,
                          int64_t width, int64_t height, pixel_rect* out) {
  int64_t x0 = left < 0 ? 0 : left;
  int64_t y0 = top < 0 ? 0 : top;
  int64_t x1 = left + width;
  int64_t y1 = top + height;
  if (x1 > bitmap->width) x1 = bitmap->width;
  if (y1 > bitmap->height) y1 = bitmap->height;
  if (x0 >= x1 || y0 >= y1) return 0;
  out->x0 = (int)x0;
  out->y0 = (int)y0;
  out->x1 = (int)x1;
  out->y1 = (int)y1;
  return 1;
}

FPDF_BOOL FPDFBitmap_FillRect(FPDF_BITMAP bitmap, int left, int top, int width,
                              int height, FPDF_DWORD color) {
  if (!bitmap || width <= 0 || height <= 0) return 0;
  pixel_rect r;
  /* A rectangle wholly outside the bitmap counts as success with nothing to do, unlike an empty
     one, which returns 0. */
  if (!clip_to_bitmap(bitmap, left, top, width, height, &r)) return 1;
  /* The colour is 0xAARRGGBB and replaces the pixels without blending. 0x80FF0000 gives alpha 128
     and red 255. */
  unsigned char a = (unsigned char)(color >> 24);
  unsigned char red = (unsigned char)(color >> 16);
  unsigned char g = (unsigned char)(color >> 8);
  unsigned char b = (unsigned char)color;
  /* Integer luma, rounded. The weights add up to 1000, so white stays 255; pure red gives 76745 /
     1000 = 76. */
  unsigned char grey = (unsigned char)((red * 299 + g * 587 + b * 114 + 500) / 1000);
  for (int y = r.y0; y < r.y1; y++) {
    unsigned char* row = bitmap->buffer + (size_t)y * bitmap->stride;
    for (int x = r.x0; x < r.x1; x++) {
      switch (bitmap->format) {
        case FPDFBitmap_Gray:
          row[x] = grey;
          break;
        case FPDFBitmap_BGR:
          row[3 * x] = b;
          row[3 * x + 1] = g;
          row[3 * x + 2] = red;
          break;
        default:
          row[4 * x] = b;
          row[4 * x + 1] = g;
          row[4 * x + 2] = red;
          /* BGRx ignores the given alpha and keeps its fourth byte at 0xff. */
          row[4 * x + 3] = bitmap->format == FPDFBitmap_BGRA ? a : 0xff;
          break;
      }
    }
  }
  return 1;
}

/* ---- Rendering -------------------------------------------------------- */

enum { DRAW_CONTENTS = 1, DRAW_ANNOTS = 2, DRAW_WIDGETS = 4 };

/* Scales colours by alpha in place, as MuPDF expects of pixmaps with alpha. Colour 200 at alpha
   128 becomes 25727 / 255 = 100; opaque pixels need no change. */
static void premultiply(FPDF_BITMAP bitmap, const pixel_rect* r) {
  for (int y = r->y0; y < r->y1; y++) {
    unsigned char* p = bitmap->buffer + (size_t)y * bitmap->stride + 4 * r->x0;
    for (int x = r->x0; x < r->x1; x++, p += 4) {
      unsigned a = p[3];
      if (a == 255) continue;
      for (int k = 0; k < 3; k++) p[k] = (unsigned char)((p[k] * a + 127) / 255);
    }
  }
}

/* Reverses premultiply after drawing, though rounding can lose a step: 100 at alpha 128 gives
   25564 / 128 = 199, where 200 went in. */
static void unpremultiply(FPDF_BITMAP bitmap, const pixel_rect* r) {
  for (int y = r->y0; y < r->y1; y++) {
    unsigned char* p = bitmap->buffer + (size_t)y * bitmap->stride + 4 * r->x0;
    for (int x = r->x0; x < r->x1; x++, p += 4) {
      unsigned a = p[3];
      if (a == 255) continue;
      for (int k = 0; k < 3; k++) {
        /* Alpha 0 has no recoverable colour and yields 0, which also avoids dividing by zero. A
           colour above its alpha would exceed 255, so the next line caps it. */
        unsigned v = a ? (p[k] * 255 + a / 2) / a : 0;
        p[k] = (unsigned char)(v > 255 ? 255 : v);
      }
    }
  }
}

/* At full alpha premultiplied and plain colours are the same, so BGRx needs no conversion before
   or after drawing. */
static void opaque_padding(FPDF_BITMAP bitmap, const pixel_rect* r) {
  for (int y = r->y0; y < r->y1; y++) {
    unsigned char* p = bitmap->buffer + (size_t)y * bitmap->stride + 4 * r->x0;
    for (int x = r->x0; x < r->x1; x++, p += 4) p[3] = 0xff;
  }
}

/* Shared by page and form drawing; what selects the passes. The target rectangle may reach past
   the bitmap: scaling uses its full size, while pixels are touched only inside the clipped part r. */
static void render(FPDF_BITMAP bitmap, FPDF_PAGE page, int start_x, int start_y,
                   int size_x, int size_y, int rotate, int flags, int what) {
  fz_context* ctx = pdfium_ctx;
  if (!ctx || !bitmap || !page || size_x <= 0 || size_y <= 0) return;
  pixel_rect r;
  if (!clip_to_bitmap(bitmap, start_x, start_y, size_x, size_y, &r)) return;

  /* Swaps the order of red and blue by picking another colour space, so no pass over the pixels is
     needed. It has no effect on grey bitmaps. */
  int reverse = (flags & FPDF_REVERSE_BYTE_ORDER) != 0;
  int alpha = 0;
  fz_colorspace* cs = NULL;
  switch (bitmap->format) {
    case FPDFBitmap_Gray:
      cs = fz_device_gray(ctx);
      break;
    case FPDFBitmap_BGR:
      cs = reverse ? fz_device_rgb(ctx) : fz_device_bgr(ctx);
      break;
    case FPDFBitmap_BGRx:
      /* Drawn as opaque alpha: the padding byte reads as fully covered. */
      opaque_padding(bitmap, &r);
      cs = reverse ? fz_device_rgb(ctx) : fz_device_bgr(ctx);
      alpha = 1;
      break;
    case FPDFBitmap_BGRA:
      premultiply(bitmap, &r);
      cs = reverse ? fz_device_rgb(ctx) : fz_device_bgr(ctx);
      alpha = 1;
      break;
    default:
      return;
  }

  const char* usage = (flags & FPDF_PRINTING) ? "Print" : "View";
  /* MuPDF's page-running functions apply the page's own transform before ctm, and
     pdfium_display_matrix already starts from user space. The leading inverse cancels one of the
     two; without it the page transform would be applied twice. */
  fz_matrix ctm = fz_concat(
      fz_invert_matrix(page->user_to_page),
      pdfium_display_matrix(page, start_x, start_y, size_x, size_y, rotate));
  fz_irect clip = {r.x0, r.y0, r.x1, r.y1};
  fz_pixmap* pix = NULL;
  fz_device* dev = NULL;
  fz_var(pix);
  fz_var(dev);
  fz_try(ctx) {
    /* The pixmap borrows the bitmap's memory, so dropping it later frees the wrapper and not the
       pixels. */
    pix = fz_new_pixmap_with_data(ctx, cs, bitmap->width, bitmap->height, NULL,
                                  alpha, bitmap->stride, bitmap->buffer);
    /* Limits drawing to r, the same area that was premultiplied. Pixels outside it are never
       converted and must not be drawn on. */
    dev = fz_new_draw_device_with_bbox(ctx, fz_identity, pix, &clip);
    if (what & DRAW_CONTENTS)
      pdf_run_page_contents_with_usage(ctx, page->page, dev, ctm, usage, NULL);
    if (what & DRAW_ANNOTS)
      pdf_run_page_annots_with_usage(ctx, page->page, dev, ctm, usage, NULL);
    if (what & DRAW_WIDGETS)
      pdf_run_page_widgets_with_usage(ctx, page->page, dev, ctm, usage, NULL);
    /* Closing completes pending drawing and can throw, so it belongs inside the try block, before
       the device is dropped. */
    fz_close_device(ctx, dev);
  }
  fz_always(ctx) {
    fz_drop_device(ctx, dev);
    fz_drop_pixmap(ctx, pix);
  }
  fz_catch(ctx) {
    /* PDFium draws what it can and reports nothing; so do we. */
  }
  /* Placed after the catch so that it also runs when drawing failed; otherwise the region would be
     left premultiplied. */
  if (bitmap->format == FPDFBitmap_BGRA) unpremultiply(bitmap, &r);
}

void FPDF_RenderPageBitmap(FPDF_BITMAP bitmap, FPDF_PAGE page, int start_x,
                           int start_y, int size_x, int size_y, int rotate,
                           int flags) {
  /* Form field widgets are left to FPDF_FFLDraw, as in PDFium. */
  render(bitmap, page, start_x, start_y, size_x, size_y, rotate, flags,
         DRAW_CONTENTS | ((flags & FPDF_ANNOT) ? DRAW_ANNOTS : 0));
}

/* ---- Forms ------------------------------------------------------------ */

FPDF_FORMHANDLE FPDFDOC_InitFormFillEnvironment(FPDF_DOCUMENT document,
                                                FPDF_FORMFILLINFO* formInfo) {
  if (!document || !formInfo || formInfo->version < 1 || formInfo->version > 2)
    return NULL;
  struct fpdf_form_handle_t__* form = calloc(1, sizeof *form);
  if (!form) return NULL;
  form->owner = document;
  /* The pointer is kept, not copied: the caller's structure has to stay valid until
     FPDFDOC_ExitFormFillEnvironment reads Release from it. */
  form->info = formInfo;
  /* The form holds the document open, as a page does, even if FPDF_CloseDocument is called first. */
  document->refs++;
  pdfium_live_objects++;
  return form;
}

void FPDFDOC_ExitFormFillEnvironment(FPDF_FORMHANDLE hHandle) {
  if (!hHandle) return;
  /* The callback runs while the document reference is still held; the release after it may close
     the document. */
  if (hHandle->info && hHandle->info->Release) hHandle->info->Release(hHandle->info);
  pdfium_release_document(hHandle->owner);
  free(hHandle);
  pdfium_live_objects--;
}

/* Without an AcroForm dictionary, or when reading throws, the result is FORMTYPE_NONE. With an XFA
   entry, NeedsRendering in the catalog separates full XFA from foreground, and a missing flag
   counts as false. */
int FPDF_GetFormType(FPDF_DOCUMENT document) {
  fz_context* ctx = pdfium_ctx;
  if (!document || !ctx) return FORMTYPE_NONE;
  int type = FORMTYPE_NONE;
  fz_try(ctx) {
    pdf_obj* root = pdf_dict_get(ctx, pdf_trailer(ctx, document->doc), PDF_NAME(Root));
    pdf_obj* form = pdf_dict_get(ctx, root, PDF_NAME(AcroForm));
    if (pdf_is_dict(ctx, form)) {
      if (!pdf_dict_get(ctx, form, PDF_NAME(XFA)))
        type = FORMTYPE_ACRO_FORM;
      else if (pdf_to_bool(ctx, pdf_dict_gets(ctx, root, "NeedsRendering")))
        type = FORMTYPE_XFA_FULL;
      else
        type = FORMTYPE_XFA_FOREGROUND;
    }
  }
  fz_catch(ctx) type = FORMTYPE_NONE;
  return type;
}

void FPDF_FFLDraw(FPDF_FORMHANDLE hHandle, FPDF_BITMAP bitmap, FPDF_PAGE page,
                  int start_x, int start_y, int size_x, int size_y, int rotate,
                  int flags) {
  /* The page must come from the document the form was created for. Widgets are drawn over what the
     bitmap holds, so this call belongs after FPDF_RenderPageBitmap, with the same placement
     arguments to line up. */
  if (!hHandle || !page || page->owner != hHandle->owner) return;
  render(bitmap, page, start_x, start_y, size_x, size_y, rotate, flags,
         DRAW_WIDGETS);
}
