/*
 * Reads a PNG or JPEG stream into one malloc'd RGBA block, checking the size from the header
 * before allocating it. `brisnel_decode` clears the result and picks the decoder. In each decoder
 * the library's error callback stores a message in the result and jumps back to a single cleanup
 * block, which returns the current `stage` as status. EXIF orientation is only recorded, not
 * applied to the pixels.
 */
#include "decode.h"

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>
#include <setjmp.h>
#include <stdlib.h>
#include <string.h>

/* The "%s" keeps percent signs in library messages from being read as format directives; text
   longer than 255 bytes is cut. */
static void set_error(struct brisnel_decoded* out, const char* text) {
    snprintf(out->error, sizeof out->error, "%s", text);
}

/* ------------------------------------------------------------------ EXIF */

static uint32_t rd16(const uint8_t* p, int big) { return big ? (uint32_t)(p[0] << 8 | p[1]) : (uint32_t)(p[1] << 8 | p[0]); }

/* Each byte is widened before the shift, since a byte of 0x80 or more shifted by 24 would overflow
   a signed int. */
static uint32_t rd32(const uint8_t* p, int big) {
    return big ? ((uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3])
               : ((uint32_t)p[3] << 24 | (uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0]);
}

/* Walks the first directory of the block. Offsets count from `data`, where the byte order mark
   stands. */
int brisnel_exif_orientation(const uint8_t* data, size_t size) {
    if (size < 8) return -1;
    int big;
    if (data[0] == 'I' && data[1] == 'I') big = 0;
    else if (data[0] == 'M' && data[1] == 'M') big = 1;
    else return -1;
    if (rd16(data + 2, big) != 42) return -1;
    uint32_t ifd = rd32(data + 4, big);
    /* Subtracting from `size` after the comparison avoids wrap-around, which `ifd + 2 > size`
       could suffer with an offset near 4 GiB. */
    if (ifd > size || size - ifd < 2) return -1;
    uint32_t count = rd16(data + ifd, big);
    /* Entries take 12 bytes each. With size 26 and the directory at 8, 16 bytes remain, enough for
       one entry, so a count of 2 is refused. */
    if ((size - ifd - 2) / 12 < count) return -1;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* e = data + ifd + 2 + 12 * i;
        if (rd16(e, big) != 0x0112) continue;
        uint32_t type = rd16(e + 2, big);
        uint32_t n = rd32(e + 4, big);
        /* Type 3 is a 16-bit SHORT. Its value sits in the first two bytes of the entry's value
           field in either byte order, hence the `rd16` at offset 8. */
        if (type != 3 || n < 1) return -1;
        uint32_t v = rd16(e + 8, big);
        return (v >= 1 && v <= 8) ? (int)v : 1;
    }
    return 1;
}

/* ------------------------------------------------------------------ PNG */

struct png_state {
    struct brisnel_decoded* out;
    jmp_buf jump;
};

/* libpng requires that an error handler not return, so this leaves by longjmp to the setjmp in
   `decode_png`. */
static void png_fail(png_structp png, png_const_charp message) {
    struct png_state* st = (struct png_state*)png_get_error_ptr(png);
    set_error(st->out, message);
    longjmp(st->jump, 1);
}

static void png_quiet(png_structp png, png_const_charp message) {
    (void)png;
    (void)message;
}

static int decode_png(FILE* file, const struct brisnel_decode_limits* lim, struct brisnel_decoded* out) {
    struct png_state st;
    st.out = out;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &st, png_fail, png_quiet);
    if (!png) {
        set_error(out, "PNG decoder could not be created");
        return BRISNEL_DECODE_NO_DECODER;
    }
    png_infop info = png_create_info_struct(png);
    /* Assigned after setjmp and read after a longjmp, so it must be volatile or its value would be
       indeterminate. `png` and `info` are set before setjmp and do not change until the normal
       exits. */
    png_bytep* volatile rows = NULL;
    /* The status the cleanup returns: a failure while reading the header counts as NO_DECODER, one
       after the switch below as DATA. */
    volatile int stage = BRISNEL_DECODE_NO_DECODER;
    /* When `info` is null the test short-circuits and cleanup runs without a jump target having
       been set. */
    if (!info || setjmp(st.jump)) {
        if (!info) set_error(out, "PNG decoder could not be created");
        free(rows);
        free(out->rgba);
        out->rgba = NULL;
        png_destroy_read_struct(&png, info ? &info : NULL, NULL);
        return stage;
    }
    /* The limits must be in place before `png_read_info`, so that an oversized side fails while
       the header is read and returns NO_DECODER. */
    png_set_user_limits(png, lim->max_side, lim->max_side);
    png_set_chunk_malloc_max(png, (png_alloc_size_t)lim->max_memory);
    png_init_io(png, file);
    png_read_info(png, info);

    png_uint_32 w = png_get_image_width(png, info);
    png_uint_32 h = png_get_image_height(png, info);
    /* The product is taken in 64 bits; 65536 * 65536 would wrap to 0 in 32 bits and pass. */
    if (w == 0 || h == 0 || (uint64_t)w * h > lim->max_pixels) {
        set_error(out, "image size out of range");
        png_destroy_read_struct(&png, &info, NULL);
        return BRISNEL_DECODE_PIXELS;
    }
    out->width = w;
    out->height = h;

    png_bytep exif = NULL;
    png_uint_32 exif_size = 0;
    out->orientation = 1;
    if (png_get_eXIf_1(png, info, &exif_size, &exif) && exif && exif_size) {
        /* A damaged EXIF block says nothing about the orientation: the
         * picture is read as stored rather than turned away. */
        int o = brisnel_exif_orientation(exif, exif_size);
        out->orientation = o < 0 ? 1 : o;
    }

    stage = BRISNEL_DECODE_DATA;
    /* Together these bring every PNG colour type to four 8-bit channels: palettes, low depths and
       transparency are expanded, 16 bits scaled to 8, grey spread to RGB, and opaque alpha added
       where there is none. */
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    /* The rows are spaced `w * 4` bytes apart, so a longer row from libpng would run into the next
       one or past the block. */
    if (png_get_rowbytes(png, info) != (size_t)w * 4) png_error(png, "unexpected PNG row layout");

    out->rgba = (uint8_t*)malloc((size_t)w * h * 4);
    rows = (png_bytep*)malloc(sizeof(png_bytep) * h);
    /* Cleanup frees whichever allocation succeeded; the other is still NULL, which `free` accepts. */
    if (!out->rgba || !rows) png_error(png, "out of memory");
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = out->rgba + (size_t)y * w * 4;
    /* Reads the whole picture at once, because the passes of an interlaced PNG revisit rows and
       need all of them in memory. */
    png_read_image(png, rows);
    png_read_end(png, NULL);
    free(rows);
    png_destroy_read_struct(&png, &info, NULL);
    return BRISNEL_DECODE_OK;
}

/* ------------------------------------------------------------------ JPEG */

/* The scans a JPEG may have. Every scan is a pass over the whole picture,
 * so a small file that repeats one scan thousands of times keeps the decoder
 * busy for minutes at 20 megapixels. Encoders write at most about a dozen
 * (libjpeg's progression has 10 for a colour picture). */
#define BRISNEL_MAX_JPEG_SCANS 100

struct jpeg_state {
    struct jpeg_error_mgr base; /* first, so that the library's error pointer leads here */
    struct jpeg_progress_mgr progress;
    struct brisnel_decoded* out;
    jmp_buf jump;
};

static void jpeg_fail(j_common_ptr cinfo) {
    struct jpeg_state* st = (struct jpeg_state*)cinfo->err;
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    set_error(st->out, text);
    longjmp(st->jump, 1);
}

/* Warnings that leave the picture whole: bytes skipped between two segments,
 * a newer JFIF revision. */
static int recoverable(int code) { return code == JWRN_EXTRANEOUS_DATA || code == JWRN_JFIF_MAJOR; }

/* Any other warning shows a broken stream (data cut short, a corrupt code,
 * a progression that repeats or skips a scan): decoding stops there rather
 * than running on through what is left, and the picture is refused. */
static void jpeg_warning(j_common_ptr cinfo, int level) {
    /* libjpeg passes -1 for a warning and 0 or more for trace output. */
    if (level >= 0) return; /* trace messages */
    struct jpeg_state* st = (struct jpeg_state*)cinfo->err;
    /* This handler replaces the library's own, which would otherwise keep the count. */
    st->base.num_warnings++;
    if (!recoverable(st->base.msg_code)) jpeg_fail(cinfo);
}

/* libjpeg calls this during decoding, also while it takes in all scans of a progressive file
   before the first row comes out. Scan 100 passes, scan 101 jumps out. */
static void jpeg_scan_bound(j_common_ptr cinfo) {
    const j_decompress_ptr d = (j_decompress_ptr)cinfo;
    if (d->input_scan_number > BRISNEL_MAX_JPEG_SCANS) {
        struct jpeg_state* st = (struct jpeg_state*)cinfo->err;
        set_error(st->out, "JPEG has more than 100 scans");
        longjmp(st->jump, 1);
    }
}

static int decode_jpeg(FILE* file, const struct brisnel_decode_limits* lim, struct brisnel_decoded* out) {
    struct jpeg_decompress_struct cinfo;
    struct jpeg_state st;
    uint8_t* volatile line = NULL;
    volatile int stage = BRISNEL_DECODE_NO_DECODER;
    /* Zeroing leaves `cinfo.mem` null, so the destroy call in the cleanup does nothing if creation
       itself fails. */
    memset(&cinfo, 0, sizeof cinfo);
    cinfo.err = jpeg_std_error(&st.base);
    st.base.error_exit = jpeg_fail;
    st.base.emit_message = jpeg_warning;
    st.out = out;
    memset(&st.progress, 0, sizeof st.progress);
    st.progress.progress_monitor = jpeg_scan_bound;
    if (setjmp(st.jump)) {
        free(line);
        free(out->rgba);
        out->rgba = NULL;
        jpeg_destroy_decompress(&cinfo);
        return stage;
    }
    jpeg_create_decompress(&cinfo);
    /* Set after creation, because `jpeg_create_decompress` clears the struct apart from the error
       pointer. */
    cinfo.progress = &st.progress;
    cinfo.mem->max_memory_to_use = (long)lim->max_memory;
    jpeg_stdio_src(&cinfo, file);
    /* Has to come before the header is read, or the APP1 markers would be skipped and
       `marker_list` stay empty. */
    jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&cinfo, TRUE);
    if (cinfo.image_width > lim->max_side || cinfo.image_height > lim->max_side) {
        set_error(out, "image dimensions exceed the limit");
        jpeg_destroy_decompress(&cinfo);
        return BRISNEL_DECODE_NO_DECODER;
    }
    uint32_t w = cinfo.image_width, h = cinfo.image_height;
    if (w == 0 || h == 0 || (uint64_t)w * h > lim->max_pixels) {
        set_error(out, "image size out of range");
        jpeg_destroy_decompress(&cinfo);
        return BRISNEL_DECODE_PIXELS;
    }
    out->width = w;
    out->height = h;

    out->orientation = 1;
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next) {
        /* APP1 also carries other data, such as XMP, so the six-byte Exif prefix decides; the
           first match ends the search even when damaged. */
        if (m->marker != JPEG_APP0 + 1 || m->data_length < 6 || memcmp(m->data, "Exif\0\0", 6) != 0) continue;
        int o = brisnel_exif_orientation(m->data + 6, m->data_length - 6);
        out->orientation = o < 0 ? 1 : o;
        break;
    }

    stage = BRISNEL_DECODE_DATA;
    int cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    int grey = cinfo.jpeg_color_space == JCS_GRAYSCALE;
    /* Must follow `jpeg_read_header`, which sets the default, and precede the start. libjpeg turns
       YCCK into CMYK but not into RGB, so that last step is done below. */
    cinfo.out_color_space = cmyk ? JCS_CMYK : grey ? JCS_GRAYSCALE : JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_width != w || cinfo.output_height != h) {
        set_error(out, "unexpected JPEG output size");
        longjmp(st.jump, 1);
    }
    out->rgba = (uint8_t*)malloc((size_t)w * h * 4);
    line = (uint8_t*)malloc((size_t)w * 4);
    if (!out->rgba || !line) {
        set_error(out, "out of memory");
        longjmp(st.jump, 1);
    }
    const int comps = cinfo.output_components;
    /* Adobe writes CMYK inverted, which is how libjpeg hands it back. */
    const int inverted = cinfo.saw_Adobe_marker;
    while (cinfo.output_scanline < h) {
        /* Taken before the read, which advances `output_scanline`. */
        uint32_t y = cinfo.output_scanline;
        JSAMPROW row = line;
        jpeg_read_scanlines(&cinfo, &row, 1);
        uint8_t* dst = out->rgba + (size_t)y * w * 4;
        for (uint32_t x = 0; x < w; ++x) {
            if (comps == 4 && cmyk) {
                unsigned c = line[4 * x], m = line[4 * x + 1], yy = line[4 * x + 2], k = line[4 * x + 3];
                /* From here 255 means no ink, so each colour is the product with black, rounded: c
                   = 200 and k = 128 give (25600 + 127) / 255 = 100. */
                if (!inverted) c = 255 - c, m = 255 - m, yy = 255 - yy, k = 255 - k;
                dst[4 * x] = (uint8_t)((c * k + 127) / 255);
                dst[4 * x + 1] = (uint8_t)((m * k + 127) / 255);
                dst[4 * x + 2] = (uint8_t)((yy * k + 127) / 255);
                dst[4 * x + 3] = 255;
            } else if (comps == 1) {
                dst[4 * x] = dst[4 * x + 1] = dst[4 * x + 2] = line[x];
                dst[4 * x + 3] = 255;
            } else {
                memcpy(dst + 4 * x, line + 4 * x, 4);
                dst[4 * x + 3] = 255;
            }
        }
    }
    /* Finishing reads on to the end of the image and may still jump to the cleanup, so `line` is
       freed only afterwards. */
    jpeg_finish_decompress(&cinfo);
    free(line);
    line = NULL;
    jpeg_destroy_decompress(&cinfo);
    return BRISNEL_DECODE_OK;
}

/* Clearing `out` first makes `rgba` null, which the decoders' cleanup relies on when they fail
   before allocating. */
int brisnel_decode(FILE* file, int format, const struct brisnel_decode_limits* limits, struct brisnel_decoded* out) {
    memset(out, 0, sizeof *out);
    out->orientation = 1;
    if (format == BRISNEL_FORMAT_PNG) return decode_png(file, limits, out);
    if (format == BRISNEL_FORMAT_JPEG) return decode_jpeg(file, limits, out);
    set_error(out, "unsupported image format");
    return BRISNEL_DECODE_NO_DECODER;
}

/* Resetting the pointer makes a second call harmless. The struct itself belongs to the caller. */
void brisnel_decoded_free(struct brisnel_decoded* d) {
    free(d->rgba);
    d->rgba = NULL;
}
