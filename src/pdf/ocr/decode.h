/* PNG and JPEG decoding into 8-bit RGBA, with fixed limits. The decoders
 * report errors by longjmp, so every use of them stays in this C file and
 * nothing with a destructor is ever jumped over. */
#ifndef BRISNEL_PDF_OCR_DECODE_H
#define BRISNEL_PDF_OCR_DECODE_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

enum brisnel_decode_status {
    BRISNEL_DECODE_OK = 0,
    BRISNEL_DECODE_NO_DECODER = 1, /* unknown format, damaged header, a side above the limit */
    BRISNEL_DECODE_PIXELS = 2,     /* zero size, or more pixels than allowed */
    BRISNEL_DECODE_DATA = 3,       /* the pixel data does not decode */
};

enum brisnel_decode_format { BRISNEL_FORMAT_PNG = 0, BRISNEL_FORMAT_JPEG = 1 };

struct brisnel_decode_limits {
    uint32_t max_side;
    uint64_t max_pixels;
    uint64_t max_memory;
};

struct brisnel_decoded {
    uint32_t width;
    uint32_t height;
    uint8_t* rgba;   /* width * height * 4 bytes, malloc'd; free with brisnel_decoded_free */
    int orientation; /* EXIF orientation 1..8, 1 when absent */
    char error[256];
};

int brisnel_decode(FILE* file, int format, const struct brisnel_decode_limits* limits, struct brisnel_decoded* out);
void brisnel_decoded_free(struct brisnel_decoded* d);

/* The orientation tag of a TIFF-structured EXIF block (without the "Exif\0\0"
 * prefix): 1..8, 1 when absent or out of range, -1 when the block is damaged. */
int brisnel_exif_orientation(const uint8_t* data, size_t size);

#ifdef __cplusplus
}
#endif

#endif
