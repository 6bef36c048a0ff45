/*
 * The text page: every character the page's content shows, in content
 * order, with PDFium's generated spaces and line breaks between runs, and
 * its boxes in PDF user space (y upward).
 *
 * The boxes follow PDFium rather than MuPDF's structured text: MuPDF's
 * quads take their height from the font's ascender and descender, which
 * for some embedded CJK subsets makes a 14-point line 40 points tall. Here
 * the tight box is the glyph outline's bounding box, and the loose box
 * spans the character's advance across and exactly one em up and down,
 * split at the baseline in the font's ascent-to-descent proportion.
 *
 * SPDX-License-Identifier: AGPL-3.0-or-later
 */
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "internal.h"

/* More characters than any page has; beyond it characters are counted but
 * not kept, so a hostile page cannot grow the table without bound. */
#define MAX_STORED_CHARS 4000000

/* How far back a clipping run looks for the same glyphs already shown by
 * the fill of the same text (render modes 4 to 6 report the text twice). */
#define CLIP_LOOKBACK 4096

/* Bounds on the work spent learning a page's fonts, against hostile files. */
#define MAX_FONTS 512
#define MAX_FORM_DEPTH 8
#define MAX_WIDTH_CIDS 2000000

/* What the PDF says about one of the page's fonts. MuPDF's glyph advances
 * come from the font program, which for embedded subsets can disagree with
 * the PDF's /Widths; PDFium goes by /Widths and the font descriptor's
 * ascent and descent, and so do we. */
typedef struct {
  pdf_font_desc* desc;
  short* widths; /* by glyph id, thousandths of an em; -1 when not given */
  int width_count;
  int widths_built;
} font_entry;

typedef struct {
  font_entry* entries;
  int count;
} font_table;

typedef struct {
  fz_device super;
  struct fpdf_textpage_t__* page;
  font_table* fonts;
  int failed;
  /* The previous shown character, for generated separators. */
  int have_previous;
  struct pdfium_char previous;
  fz_point previous_end; /* origin advanced by the character's width */
  fz_point previous_direction;
} text_device;

static int append(text_device* dev, const struct pdfium_char* c) {
  struct fpdf_textpage_t__* page = dev->page;
  if (page->count == 0x7fffffff) return 0;
  page->count++;
  if (page->stored >= MAX_STORED_CHARS) return 1;
  if (page->stored == page->cap) {
    int cap = page->cap ? page->cap * 2 : 1024;
    if (cap > MAX_STORED_CHARS) cap = MAX_STORED_CHARS;
    struct pdfium_char* grown = realloc(page->chars, (size_t)cap * sizeof *grown);
    if (!grown) {
      dev->failed = 1;
      return 0;
    }
    page->chars = grown;
    page->cap = cap;
  }
  page->chars[page->stored++] = *c;
  return 1;
}

static void append_generated(text_device* dev, unsigned int unicode) {
  struct pdfium_char c;
  memset(&c, 0, sizeof c);
  c.unicode = unicode;
  c.generated = 1;
  c.font_size = dev->previous.font_size;
  c.origin = dev->previous_end;
  /* A generated character sits, without width, at the end of the
   * character before it. */
  c.loose = fz_make_rect(dev->previous.loose.x1, dev->previous.loose.y0,
                         dev->previous.loose.x1, dev->previous.loose.y1);
  c.tight = c.loose;
  append(dev, &c);
}

static int is_space(unsigned int u) {
  return u == 0x20 || u == 0x09 || u == 0xa0 || u == 0x3000;
}

/* Decide what PDFium puts between two characters: nothing, a space when a
 * gap of more than a quarter em separates them on one line, or a line break
 * when the new one leaves the line. */
static void separate(text_device* dev, const struct pdfium_char* c,
                     fz_point direction) {
  if (!dev->have_previous) return;
  const struct pdfium_char* p = &dev->previous;
  float size = p->font_size > c->font_size ? p->font_size : c->font_size;
  if (size <= 0) size = 1;
  fz_point d = dev->previous_direction;
  float dx = c->origin.x - dev->previous_end.x;
  float dy = c->origin.y - dev->previous_end.y;
  float along = dx * d.x + dy * d.y;
  float across = -dx * d.y + dy * d.x;
  float turn = d.x * direction.x + d.y * direction.y;
  if (fabsf(across) > 0.5f * size || turn < 0.7f || along < -2.0f * size) {
    append_generated(dev, '\r');
    append_generated(dev, '\n');
  } else if (along > 0.25f * size && !is_space(c->unicode) &&
             !is_space(p->unicode)) {
    append_generated(dev, ' ');
  }
}

static int already_shown(text_device* dev, const struct pdfium_char* c) {
  struct fpdf_textpage_t__* page = dev->page;
  int stop = page->stored - CLIP_LOOKBACK;
  if (stop < 0) stop = 0;
  for (int i = page->stored - 1; i >= stop; i--) {
    const struct pdfium_char* o = &page->chars[i];
    if (!o->generated && o->unicode == c->unicode &&
        fabsf(o->origin.x - c->origin.x) < 0.01f &&
        fabsf(o->origin.y - c->origin.y) < 0.01f)
      return 1;
  }
  return 0;
}

static void add_font(fz_context* ctx, pdf_document* doc, pdf_obj* res,
                     pdf_obj* font_obj, font_table* table) {
  if (table->count >= MAX_FONTS) return;
  pdf_font_desc* desc = NULL;
  fz_try(ctx) desc = pdf_load_font(ctx, doc, res, font_obj);
  fz_catch(ctx) desc = NULL;
  if (!desc) return;
  for (int i = 0; i < table->count; i++)
    if (table->entries[i].desc == desc) {
      pdf_drop_font(ctx, desc);
      return;
    }
  font_entry* e = &table->entries[table->count++];
  memset(e, 0, sizeof *e);
  e->desc = desc; /* our reference keeps the interpreter's copy cached */
}

static void collect_fonts(fz_context* ctx, pdf_document* doc, pdf_obj* res,
                          font_table* table, int depth) {
  if (!pdf_is_dict(ctx, res) || depth > MAX_FORM_DEPTH) return;
  pdf_obj* fonts = pdf_dict_get(ctx, res, PDF_NAME(Font));
  int n = pdf_dict_len(ctx, fonts);
  for (int i = 0; i < n && table->count < MAX_FONTS; i++)
    add_font(ctx, doc, res, pdf_dict_get_val(ctx, fonts, i), table);
  pdf_obj* xobjects = pdf_dict_get(ctx, res, PDF_NAME(XObject));
  n = pdf_dict_len(ctx, xobjects);
  for (int i = 0; i < n && table->count < MAX_FONTS; i++) {
    pdf_obj* x = pdf_dict_get_val(ctx, xobjects, i);
    if (!pdf_name_eq(ctx, pdf_dict_get(ctx, x, PDF_NAME(Subtype)), PDF_NAME(Form)))
      continue;
    pdf_obj* inner = pdf_dict_get(ctx, x, PDF_NAME(Resources));
    if (inner != res) collect_fonts(ctx, doc, inner, table, depth + 1);
  }
}

static font_entry* find_font(font_table* table, fz_font* font) {
  if (!table) return NULL;
  for (int i = 0; i < table->count; i++)
    if (table->entries[i].desc->font == font) return &table->entries[i];
  return NULL;
}

/* The PDF's widths indexed by glyph, as MuPDF maps the font's codes to
 * glyphs. */
static void build_widths(fz_context* ctx, font_entry* e) {
  e->widths_built = 1;
  pdf_font_desc* desc = e->desc;
  long budget = MAX_WIDTH_CIDS;
  int max_gid = -1;
  for (int pass = 0; pass < 2; pass++) {
    for (int i = 0; i < desc->hmtx_len && budget > 0; i++) {
      const pdf_hmtx* h = &desc->hmtx[i];
      for (int cid = h->lo; cid <= h->hi && budget > 0; cid++, budget--) {
        int gid = pdf_font_cid_to_gid(ctx, desc, cid);
        if (gid < 0 || gid > 65535) continue;
        if (pass == 0) {
          if (gid > max_gid) max_gid = gid;
        } else if (gid < e->width_count && e->widths[gid] < h->w) {
          e->widths[gid] = h->w;
        }
      }
    }
    if (pass == 0) {
      if (max_gid < 0) return;
      e->widths = malloc((size_t)(max_gid + 1) * sizeof *e->widths);
      if (!e->widths) return;
      e->width_count = max_gid + 1;
      for (int g = 0; g <= max_gid; g++) e->widths[g] = -1;
      budget = MAX_WIDTH_CIDS;
    }
  }
}

/* The advance of a glyph in ems: the PDF's width when it gives one. */
static float glyph_advance(fz_context* ctx, font_entry* e, fz_font* font,
                           int gid, int wmode) {
  if (e && !wmode) {
    if (!e->widths_built) {
      fz_try(ctx) build_widths(ctx, e);
      fz_catch(ctx) e->width_count = 0;
    }
    if (gid >= 0 && gid < e->width_count && e->widths[gid] >= 0)
      return e->widths[gid] / 1000.0f;
    if (e->desc->dhmtx.w > 0) return e->desc->dhmtx.w / 1000.0f;
  }
  float advance = 0;
  fz_try(ctx) advance = fz_advance_glyph(ctx, font, gid, wmode);
  fz_catch(ctx) advance = 0;
  return advance;
}

static void add_text(fz_context* ctx, text_device* dev, const fz_text* text,
                     fz_matrix ctm, int clipping) {
  if (dev->failed) return;
  for (const fz_text_span* span = text->head; span; span = span->next) {
    fz_font* font = span->font;
    font_entry* entry = find_font(dev->fonts, font);
    float ascender = fz_font_ascender(ctx, font);
    float descender = fz_font_descender(ctx, font);
    if (entry && entry->desc->ascent != entry->desc->descent &&
        entry->desc->ascent > 0) {
      ascender = entry->desc->ascent / 1000.0f;
      descender = entry->desc->descent / 1000.0f;
    }
    if (descender > 0) descender = -descender;
    if (!(ascender - descender > 0.01f)) {
      ascender = 0.8f;
      descender = -0.2f;
    }
    float top = ascender / (ascender - descender);
    float bottom = descender / (ascender - descender);
    fz_rect last_loose = fz_empty_rect, last_tight = fz_empty_rect;
    for (int i = 0; i < span->len; i++) {
      const fz_text_item* item = &span->items[i];
      if (item->ucs < 0) continue;
      fz_matrix trm = span->trm;
      trm.e = item->x;
      trm.f = item->y;
      fz_matrix m = fz_concat(trm, ctm);
      struct pdfium_char c;
      memset(&c, 0, sizeof c);
      c.unicode = item->ucs > 0 ? (unsigned int)item->ucs : 0xfffd;
      c.origin = fz_transform_point_xy(0, 0, m);
      c.font_size = sqrtf(m.c * m.c + m.d * m.d);
      fz_point direction = fz_normalize_vector(fz_transform_vector(fz_make_point(1, 0), m));
      float advance = 0;
      if (item->gid < 0) {
        /* One glyph standing for several characters: each shares its box. */
        c.loose = last_loose;
        c.tight = last_tight;
      } else {
        advance = glyph_advance(ctx, entry, font, item->gid, span->wmode);
        fz_rect em = span->wmode
                         ? fz_make_rect(-0.5f, -advance, 0.5f, 0)
                         : fz_make_rect(0, bottom, advance, top);
        c.loose = fz_transform_rect(em, m);
        fz_rect tight = fz_empty_rect;
        fz_try(ctx) tight = fz_bound_glyph(ctx, font, item->gid, m);
        fz_catch(ctx) tight = fz_empty_rect;
        if (fz_is_empty_rect(tight) || fz_is_infinite_rect(tight))
          tight = fz_make_rect(c.loose.x0, c.origin.y, c.loose.x1, c.origin.y);
        c.tight = tight;
        last_loose = c.loose;
        last_tight = c.tight;
      }
      if (clipping && already_shown(dev, &c)) continue;
      if (item->gid >= 0) separate(dev, &c, direction);
      if (!append(dev, &c)) return;
      dev->have_previous = 1;
      dev->previous = c;
      dev->previous_direction = direction;
      if (item->gid >= 0)
        dev->previous_end = fz_transform_point_xy(span->wmode ? 0 : advance,
                                                  span->wmode ? -advance : 0, m);
    }
  }
}

static void td_fill_text(fz_context* ctx, fz_device* dev, const fz_text* text,
                         fz_matrix ctm, fz_colorspace* cs, const float* color,
                         float alpha, fz_color_params params) {
  (void)cs; (void)color; (void)alpha; (void)params;
  add_text(ctx, (text_device*)dev, text, ctm, 0);
}

static void td_stroke_text(fz_context* ctx, fz_device* dev, const fz_text* text,
                           const fz_stroke_state* stroke, fz_matrix ctm,
                           fz_colorspace* cs, const float* color, float alpha,
                           fz_color_params params) {
  (void)stroke; (void)cs; (void)color; (void)alpha; (void)params;
  /* Fill-and-stroke text arrives twice; the stroke repeats the fill. */
  add_text(ctx, (text_device*)dev, text, ctm, 1);
}

static void td_clip_text(fz_context* ctx, fz_device* dev, const fz_text* text,
                         fz_matrix ctm, fz_rect scissor) {
  (void)scissor;
  add_text(ctx, (text_device*)dev, text, ctm, 1);
}

static void td_clip_stroke_text(fz_context* ctx, fz_device* dev,
                                const fz_text* text,
                                const fz_stroke_state* stroke, fz_matrix ctm,
                                fz_rect scissor) {
  (void)stroke; (void)scissor;
  add_text(ctx, (text_device*)dev, text, ctm, 1);
}

/* Invisible text (render mode 3) is part of the text layer: scanned pages
 * with a recognised text layer rely on it. */
static void td_ignore_text(fz_context* ctx, fz_device* dev, const fz_text* text,
                           fz_matrix ctm) {
  add_text(ctx, (text_device*)dev, text, ctm, 0);
}

FPDF_TEXTPAGE FPDFText_LoadPage(FPDF_PAGE page) {
  fz_context* ctx = pdfium_ctx;
  if (!page || !ctx) return NULL;
  struct fpdf_textpage_t__* result = calloc(1, sizeof *result);
  if (!result) return NULL;
  text_device* dev = NULL;
  int ok = 1;
  font_table fonts = {NULL, 0};
  fz_var(dev);
  fz_var(ok);
  fz_try(ctx) {
    fonts.entries = fz_calloc(ctx, MAX_FONTS, sizeof *fonts.entries);
    collect_fonts(ctx, page->page->doc,
                  pdf_dict_get_inheritable(ctx, page->page->obj, PDF_NAME(Resources)),
                  &fonts, 0);
    dev = fz_new_derived_device(ctx, text_device);
    dev->page = result;
    dev->fonts = &fonts;
    dev->super.fill_text = td_fill_text;
    dev->super.stroke_text = td_stroke_text;
    dev->super.clip_text = td_clip_text;
    dev->super.clip_stroke_text = td_clip_stroke_text;
    dev->super.ignore_text = td_ignore_text;
    /* Undo MuPDF's page transform so the device sees user space. */
    pdf_run_page_contents(ctx, page->page, &dev->super,
                          fz_invert_matrix(page->user_to_page), NULL);
    fz_close_device(ctx, &dev->super);
    if (dev->failed) ok = 0;
  }
  fz_always(ctx) {
    fz_drop_device(ctx, dev ? &dev->super : NULL);
    for (int i = 0; i < fonts.count; i++) free(fonts.entries[i].widths);
    for (int i = 0; i < fonts.count; i++) pdf_drop_font(ctx, fonts.entries[i].desc);
    fz_free(ctx, fonts.entries);
  }
  fz_catch(ctx) ok = 0;
  if (!ok) {
    free(result->chars);
    free(result);
    return NULL;
  }
  pdfium_live_objects++;
  return result;
}

void FPDFText_ClosePage(FPDF_TEXTPAGE text_page) {
  if (!text_page) return;
  free(text_page->chars);
  free(text_page);
  pdfium_live_objects--;
}

int FPDFText_CountChars(FPDF_TEXTPAGE text_page) {
  return text_page ? text_page->count : -1;
}

static const struct pdfium_char* char_at(FPDF_TEXTPAGE text_page, int index) {
  if (!text_page || index < 0 || index >= text_page->stored) return NULL;
  return &text_page->chars[index];
}

unsigned int FPDFText_GetUnicode(FPDF_TEXTPAGE text_page, int index) {
  const struct pdfium_char* c = char_at(text_page, index);
  return c ? c->unicode : 0;
}

double FPDFText_GetFontSize(FPDF_TEXTPAGE text_page, int index) {
  const struct pdfium_char* c = char_at(text_page, index);
  return c ? c->font_size : 0;
}

FPDF_BOOL FPDFText_GetCharBox(FPDF_TEXTPAGE text_page, int index, double* left,
                              double* right, double* bottom, double* top) {
  const struct pdfium_char* c = char_at(text_page, index);
  if (!c || !left || !right || !bottom || !top) return 0;
  *left = c->tight.x0;
  *right = c->tight.x1;
  *bottom = c->tight.y0;
  *top = c->tight.y1;
  return 1;
}

FPDF_BOOL FPDFText_GetLooseCharBox(FPDF_TEXTPAGE text_page, int index,
                                   FS_RECTF* rect) {
  const struct pdfium_char* c = char_at(text_page, index);
  if (!c || !rect) return 0;
  rect->left = c->loose.x0;
  rect->right = c->loose.x1;
  rect->bottom = c->loose.y0;
  rect->top = c->loose.y1;
  return 1;
}

FPDF_BOOL FPDFText_GetCharOrigin(FPDF_TEXTPAGE text_page, int index, double* x,
                                 double* y) {
  const struct pdfium_char* c = char_at(text_page, index);
  if (!c || !x || !y) return 0;
  *x = c->origin.x;
  *y = c->origin.y;
  return 1;
}
