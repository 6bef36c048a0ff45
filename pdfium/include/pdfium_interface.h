/*
 * pdfium_interface.h: the part of PDFium's C interface that brisnel uses.
 *
 * The names, types, struct layouts, constants and calling rules are those of
 * PDFium's public C API, so that the page worker can load either a real
 * PDFium build or our own pdfium.so (implemented on MuPDF) through the same
 * declarations. Only what the program relies on is declared here.
 *
 * Coordinates follow PDFium: page-space values are PDF user space in points
 * with y growing upward; device (bitmap) coordinates are pixels with y
 * growing downward. Page width and height are reported as displayed, that
 * is with the page's /Rotate and its crop box applied.
 *
 * The program loads the library at run time and resolves each function by
 * name; a pointer type can be had with decltype(&FPDF_LoadPage) in C++ or
 * with the *_fn typedefs at the end of this file.
 *
 * SPDX-License-Identifier: AGPL-3.0-or-later
 */
#ifndef BRISNEL_PDFIUM_INTERFACE_H
#define BRISNEL_PDFIUM_INTERFACE_H

/* The build defines these where the system wants them otherwise: a Windows
 * DLL exports its functions by __declspec(dllexport), and 32-bit Windows
 * would call them __stdcall (64-bit Windows has one convention). */
#ifndef FPDF_CALLCONV
#define FPDF_CALLCONV
#endif

#ifndef FPDF_EXPORT
#define FPDF_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Basic types ------------------------------------------------------ */

typedef int FPDF_BOOL;
typedef int FPDF_RESULT;
typedef unsigned long FPDF_DWORD;
typedef float FS_FLOAT;
typedef unsigned short FPDF_WCHAR;
typedef const char* FPDF_BYTESTRING;
typedef const FPDF_WCHAR* FPDF_WIDESTRING;
typedef const char* FPDF_STRING;

/* Opaque handles. Each is a distinct pointer type, as in PDFium. */
typedef struct fpdf_document_t__* FPDF_DOCUMENT;
typedef struct fpdf_page_t__* FPDF_PAGE;
typedef struct fpdf_textpage_t__* FPDF_TEXTPAGE;
typedef struct fpdf_bitmap_t__* FPDF_BITMAP;
typedef struct fpdf_form_handle_t__* FPDF_FORMHANDLE;
typedef struct fpdf_widget_t__* FPDF_WIDGET;
typedef struct fpdf_annotation_t__* FPDF_ANNOTATION;

/* A rectangle in page space (points, y upward): top is above bottom. */
typedef struct _FS_RECTF_ {
  float left;
  float top;
  float right;
  float bottom;
} *FS_LPRECTF, FS_RECTF;
typedef const FS_RECTF* FS_LPCRECTF;

/* A 2-D affine matrix: x' = a*x + c*y + e, y' = b*x + d*y + f. */
typedef struct _FS_MATRIX_ {
  float a;
  float b;
  float c;
  float d;
  float e;
  float f;
} FS_MATRIX;

/* ---- Library set-up --------------------------------------------------- */

typedef enum {
  FPDF_RENDERERTYPE_AGG = 0,
  FPDF_RENDERERTYPE_SKIA = 1,
} FPDF_RENDERER_TYPE;

/* Fields are read according to version (2 to 4); later fields are ignored
 * for lower versions. */
typedef struct FPDF_LIBRARY_CONFIG_ {
  int version;
  const char** m_pUserFontPaths;     /* null-terminated list, or null */
  void* m_pIsolate;                  /* version 2 and later */
  unsigned int m_v8EmbedderSlot;     /* version 2 and later */
  void* m_pPlatform;                 /* version 3 and later */
  FPDF_RENDERER_TYPE m_RendererType; /* version 4 and later */
} FPDF_LIBRARY_CONFIG;

FPDF_EXPORT void FPDF_CALLCONV FPDF_InitLibrary(void);
FPDF_EXPORT void FPDF_CALLCONV
FPDF_InitLibraryWithConfig(const FPDF_LIBRARY_CONFIG* config);
FPDF_EXPORT void FPDF_CALLCONV FPDF_DestroyLibrary(void);

/* ---- Errors ----------------------------------------------------------- */

/* Values of FPDF_GetLastError after a failed document load. */
#define FPDF_ERR_SUCCESS 0  /* no error */
#define FPDF_ERR_UNKNOWN 1  /* unknown error */
#define FPDF_ERR_FILE 2     /* file not found or could not be opened */
#define FPDF_ERR_FORMAT 3   /* not a PDF, or damaged beyond repair */
#define FPDF_ERR_PASSWORD 4 /* password required or wrong password */
#define FPDF_ERR_SECURITY 5 /* unsupported security scheme */
#define FPDF_ERR_PAGE 6     /* page not found or content error */

FPDF_EXPORT unsigned long FPDF_CALLCONV FPDF_GetLastError(void);

/* ---- Documents -------------------------------------------------------- */

/* Custom file access: the library asks for blocks of the file as it needs
 * them, and never reads past m_FileLen. m_GetBlock returns non-zero on
 * success, 0 on failure. The structure must stay valid until the document
 * is closed. */
typedef struct {
  unsigned long m_FileLen;
  int (*m_GetBlock)(void* param,
                    unsigned long position,
                    unsigned char* pBuf,
                    unsigned long size);
  void* m_Param;
} FPDF_FILEACCESS;

/* password may be null. Returns null on failure; see FPDF_GetLastError. */
FPDF_EXPORT FPDF_DOCUMENT FPDF_CALLCONV
FPDF_LoadCustomDocument(FPDF_FILEACCESS* pFileAccess, FPDF_BYTESTRING password);
FPDF_EXPORT FPDF_DOCUMENT FPDF_CALLCONV
FPDF_LoadDocument(FPDF_STRING file_path, FPDF_BYTESTRING password);
FPDF_EXPORT void FPDF_CALLCONV FPDF_CloseDocument(FPDF_DOCUMENT document);
FPDF_EXPORT int FPDF_CALLCONV FPDF_GetPageCount(FPDF_DOCUMENT document);

/* ---- Pages ------------------------------------------------------------ */

/* page_index counts from 0. Returns null on failure. */
FPDF_EXPORT FPDF_PAGE FPDF_CALLCONV FPDF_LoadPage(FPDF_DOCUMENT document,
                                                  int page_index);
FPDF_EXPORT void FPDF_CALLCONV FPDF_ClosePage(FPDF_PAGE page);

/* Size in points as displayed: crop box applied, width and height swapped
 * for a page rotated by 90 or 270 degrees. */
FPDF_EXPORT float FPDF_CALLCONV FPDF_GetPageWidthF(FPDF_PAGE page);
FPDF_EXPORT float FPDF_CALLCONV FPDF_GetPageHeightF(FPDF_PAGE page);
FPDF_EXPORT double FPDF_CALLCONV FPDF_GetPageWidth(FPDF_PAGE page);
FPDF_EXPORT double FPDF_CALLCONV FPDF_GetPageHeight(FPDF_PAGE page);

/* The page's /Rotate as a quarter-turn count: 0 none, 1 90 degrees
 * clockwise, 2 180 degrees, 3 270 degrees clockwise. */
FPDF_EXPORT int FPDF_CALLCONV FPDFPage_GetRotation(FPDF_PAGE page);

/* The page's own /CropBox or /MediaBox entry in user space (inherited from
 * the page tree). Fail (return 0) when the page has no such entry. */
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFPage_GetCropBox(FPDF_PAGE page,
                                                        float* left,
                                                        float* bottom,
                                                        float* right,
                                                        float* top);
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFPage_GetMediaBox(FPDF_PAGE page,
                                                         float* left,
                                                         float* bottom,
                                                         float* right,
                                                         float* top);

/* The visible area of the page in user space: the crop box clipped to the
 * media box (the media box when there is no crop box). */
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDF_GetPageBoundingBox(FPDF_PAGE page,
                                                           FS_RECTF* rect);

/* Convert between page space (user space, points, y upward) and device
 * space for a page displayed at (start_x, start_y) with size (size_x,
 * size_y) pixels and the extra rotation rotate (0 to 3, as above), exactly
 * as FPDF_RenderPageBitmap places it. Device coordinates are rounded to
 * whole pixels. */
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDF_PageToDevice(FPDF_PAGE page,
                                                      int start_x,
                                                      int start_y,
                                                      int size_x,
                                                      int size_y,
                                                      int rotate,
                                                      double page_x,
                                                      double page_y,
                                                      int* device_x,
                                                      int* device_y);
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDF_DeviceToPage(FPDF_PAGE page,
                                                      int start_x,
                                                      int start_y,
                                                      int size_x,
                                                      int size_y,
                                                      int rotate,
                                                      int device_x,
                                                      int device_y,
                                                      double* page_x,
                                                      double* page_y);

/* ---- Text ------------------------------------------------------------- */

/* Returns null on failure. */
FPDF_EXPORT FPDF_TEXTPAGE FPDF_CALLCONV FPDFText_LoadPage(FPDF_PAGE page);
FPDF_EXPORT void FPDF_CALLCONV FPDFText_ClosePage(FPDF_TEXTPAGE text_page);

/* Number of characters, white space and generated line breaks included;
 * -1 on failure. */
FPDF_EXPORT int FPDF_CALLCONV FPDFText_CountChars(FPDF_TEXTPAGE text_page);

/* The character's Unicode value (UTF-32); 0 for a bad index. */
FPDF_EXPORT unsigned int FPDF_CALLCONV FPDFText_GetUnicode(
    FPDF_TEXTPAGE text_page, int index);

/* Font size in points of the character; 0 for a bad index. */
FPDF_EXPORT double FPDF_CALLCONV FPDFText_GetFontSize(FPDF_TEXTPAGE text_page,
                                                      int index);

/* The tight box of the character's glyph in page space. Note the order of
 * the out-parameters: left, right, bottom, top. */
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFText_GetCharBox(FPDF_TEXTPAGE text_page,
                                                        int index,
                                                        double* left,
                                                        double* right,
                                                        double* bottom,
                                                        double* top);

/* The loose box of the character in page space: its advance across, and the
 * font's ascent to descent at the character's font size up and down. */
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV
FPDFText_GetLooseCharBox(FPDF_TEXTPAGE text_page, int index, FS_RECTF* rect);

/* The origin (pen position on the baseline) of the character. */
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFText_GetCharOrigin(
    FPDF_TEXTPAGE text_page, int index, double* x, double* y);

/* ---- Bitmaps ---------------------------------------------------------- */

/* Bitmap formats. Byte order in memory is B, G, R(, A/x) unless rendered
 * with FPDF_REVERSE_BYTE_ORDER. */
#define FPDFBitmap_Unknown 0
#define FPDFBitmap_Gray 1 /* one byte per pixel */
#define FPDFBitmap_BGR 2  /* three bytes per pixel */
#define FPDFBitmap_BGRx 3 /* four bytes per pixel, the fourth unused */
#define FPDFBitmap_BGRA 4 /* four bytes per pixel with alpha */

/* alpha non-zero gives FPDFBitmap_BGRA, else FPDFBitmap_BGRx. */
FPDF_EXPORT FPDF_BITMAP FPDF_CALLCONV FPDFBitmap_Create(int width,
                                                        int height,
                                                        int alpha);

/* first_scan null: the library allocates (and owns) the buffer, stride is
 * then chosen by the library when 0. Otherwise the caller's buffer with the
 * given stride is used and must outlive the bitmap. */
FPDF_EXPORT FPDF_BITMAP FPDF_CALLCONV FPDFBitmap_CreateEx(int width,
                                                          int height,
                                                          int format,
                                                          void* first_scan,
                                                          int stride);
FPDF_EXPORT int FPDF_CALLCONV FPDFBitmap_GetFormat(FPDF_BITMAP bitmap);

/* Fill a rectangle (device pixels, clipped to the bitmap) with color given
 * as 0xAARRGGBB. Pixels are replaced, not blended. */
FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDFBitmap_FillRect(FPDF_BITMAP bitmap,
                                                        int left,
                                                        int top,
                                                        int width,
                                                        int height,
                                                        FPDF_DWORD color);
FPDF_EXPORT void* FPDF_CALLCONV FPDFBitmap_GetBuffer(FPDF_BITMAP bitmap);
FPDF_EXPORT int FPDF_CALLCONV FPDFBitmap_GetWidth(FPDF_BITMAP bitmap);
FPDF_EXPORT int FPDF_CALLCONV FPDFBitmap_GetHeight(FPDF_BITMAP bitmap);
FPDF_EXPORT int FPDF_CALLCONV FPDFBitmap_GetStride(FPDF_BITMAP bitmap);
FPDF_EXPORT void FPDF_CALLCONV FPDFBitmap_Destroy(FPDF_BITMAP bitmap);

/* ---- Rendering -------------------------------------------------------- */

/* Flags of FPDF_RenderPageBitmap and FPDF_FFLDraw. */
#define FPDF_ANNOT 0x01             /* draw annotations */
#define FPDF_LCD_TEXT 0x02          /* LCD-optimised text */
#define FPDF_NO_NATIVETEXT 0x04     /* no native text output */
#define FPDF_GRAYSCALE 0x08         /* grey-scale output */
#define FPDF_DEBUG_INFO 0x80        /* obsolete, ignored */
#define FPDF_NO_CATCH 0x100         /* obsolete, ignored */
#define FPDF_RENDER_LIMITEDIMAGECACHE 0x200
#define FPDF_RENDER_FORCEHALFTONE 0x400
#define FPDF_PRINTING 0x800
#define FPDF_RENDER_NO_SMOOTHTEXT 0x1000
#define FPDF_RENDER_NO_SMOOTHIMAGE 0x2000
#define FPDF_RENDER_NO_SMOOTHPATH 0x4000
/* Bytes in R, G, B(, A) order instead of B, G, R(, A). */
#define FPDF_REVERSE_BYTE_ORDER 0x10
#define FPDF_CONVERT_FILL_TO_STROKE 0x20

/* Draw the page into the bitmap, scaled to size_x by size_y pixels at
 * (start_x, start_y), turned by rotate quarter turns clockwise on top of
 * the page's own /Rotate. The page is composited over what the bitmap
 * holds. */
FPDF_EXPORT void FPDF_CALLCONV FPDF_RenderPageBitmap(FPDF_BITMAP bitmap,
                                                     FPDF_PAGE page,
                                                     int start_x,
                                                     int start_y,
                                                     int size_x,
                                                     int size_y,
                                                     int rotate,
                                                     int flags);

/* ---- Interactive forms ------------------------------------------------ */

#define FORMTYPE_NONE 0
#define FORMTYPE_ACRO_FORM 1
#define FORMTYPE_XFA_FULL 2
#define FORMTYPE_XFA_FOREGROUND 3
#define FORMTYPE_COUNT 4

typedef struct _FPDF_SYSTEMTIME {
  unsigned short wYear;
  unsigned short wMonth;
  unsigned short wDayOfWeek;
  unsigned short wDay;
  unsigned short wHour;
  unsigned short wMinute;
  unsigned short wSecond;
  unsigned short wMilliseconds;
} FPDF_SYSTEMTIME;

typedef void (*TimerCallback)(int idEvent);

/* Structures only referred to by pointer here. */
typedef struct _IPDF_JsPlatform IPDF_JSPLATFORM;
typedef struct _FPDF_FILEHANDLER FPDF_FILEHANDLER;
typedef FPDF_FILEHANDLER* FPDF_LPFILEHANDLER;
typedef struct _FPDF_BSTR FPDF_BSTR;

/* The embedder's callbacks for the form-fill environment. Set version to 1
 * (fields up to m_pJsPlatform) or 2 (all fields); every callback may be
 * null. Zero the whole structure before filling it in. */
typedef struct _FPDF_FORMFILLINFO {
  int version;

  /* ---- version 1 ---- */
  void (*Release)(struct _FPDF_FORMFILLINFO* pThis);
  void (*FFI_Invalidate)(struct _FPDF_FORMFILLINFO* pThis,
                         FPDF_PAGE page,
                         double left,
                         double top,
                         double right,
                         double bottom);
  void (*FFI_OutputSelectedRect)(struct _FPDF_FORMFILLINFO* pThis,
                                 FPDF_PAGE page,
                                 double left,
                                 double top,
                                 double right,
                                 double bottom);
  void (*FFI_SetCursor)(struct _FPDF_FORMFILLINFO* pThis, int nCursorType);
  int (*FFI_SetTimer)(struct _FPDF_FORMFILLINFO* pThis,
                      int uElapse,
                      TimerCallback lpTimerFunc);
  void (*FFI_KillTimer)(struct _FPDF_FORMFILLINFO* pThis, int nTimerID);
  FPDF_SYSTEMTIME (*FFI_GetLocalTime)(struct _FPDF_FORMFILLINFO* pThis);
  void (*FFI_OnChange)(struct _FPDF_FORMFILLINFO* pThis);
  FPDF_PAGE (*FFI_GetPage)(struct _FPDF_FORMFILLINFO* pThis,
                           FPDF_DOCUMENT document,
                           int nPageIndex);
  FPDF_PAGE (*FFI_GetCurrentPage)(struct _FPDF_FORMFILLINFO* pThis,
                                  FPDF_DOCUMENT document);
  int (*FFI_GetRotation)(struct _FPDF_FORMFILLINFO* pThis, FPDF_PAGE page);
  void (*FFI_ExecuteNamedAction)(struct _FPDF_FORMFILLINFO* pThis,
                                 FPDF_BYTESTRING namedAction);
  void (*FFI_SetTextFieldFocus)(struct _FPDF_FORMFILLINFO* pThis,
                                FPDF_WIDESTRING value,
                                FPDF_DWORD valueLen,
                                FPDF_BOOL is_focus);
  void (*FFI_DoURIAction)(struct _FPDF_FORMFILLINFO* pThis,
                          FPDF_BYTESTRING bsURI);
  void (*FFI_DoGoToAction)(struct _FPDF_FORMFILLINFO* pThis,
                           int nPageIndex,
                           int zoomMode,
                           float* fPosArray,
                           int sizeofArray);
  IPDF_JSPLATFORM* m_pJsPlatform;

  /* ---- version 2 ---- */
  FPDF_BOOL xfa_disabled;
  void (*FFI_DisplayCaret)(struct _FPDF_FORMFILLINFO* pThis,
                           FPDF_PAGE page,
                           FPDF_BOOL bVisible,
                           double left,
                           double top,
                           double right,
                           double bottom);
  int (*FFI_GetCurrentPageIndex)(struct _FPDF_FORMFILLINFO* pThis,
                                 FPDF_DOCUMENT document);
  void (*FFI_SetCurrentPage)(struct _FPDF_FORMFILLINFO* pThis,
                             FPDF_DOCUMENT document,
                             int iCurPage);
  void (*FFI_GotoURL)(struct _FPDF_FORMFILLINFO* pThis,
                      FPDF_DOCUMENT document,
                      FPDF_WIDESTRING wsURL);
  void (*FFI_GetPageViewRect)(struct _FPDF_FORMFILLINFO* pThis,
                              FPDF_PAGE page,
                              double* left,
                              double* top,
                              double* right,
                              double* bottom);
  void (*FFI_PageEvent)(struct _FPDF_FORMFILLINFO* pThis,
                        int page_count,
                        FPDF_DWORD event_type);
  FPDF_BOOL (*FFI_PopupMenu)(struct _FPDF_FORMFILLINFO* pThis,
                             FPDF_PAGE page,
                             FPDF_WIDGET hWidget,
                             int menuFlag,
                             float x,
                             float y);
  FPDF_FILEHANDLER* (*FFI_OpenFile)(struct _FPDF_FORMFILLINFO* pThis,
                                    int fileFlag,
                                    FPDF_WIDESTRING wsURL,
                                    const char* mode);
  void (*FFI_EmailTo)(struct _FPDF_FORMFILLINFO* pThis,
                      FPDF_FILEHANDLER* fileHandler,
                      FPDF_WIDESTRING pTo,
                      FPDF_WIDESTRING pSubject,
                      FPDF_WIDESTRING pCC,
                      FPDF_WIDESTRING pBcc,
                      FPDF_WIDESTRING pMsg);
  void (*FFI_UploadTo)(struct _FPDF_FORMFILLINFO* pThis,
                       FPDF_FILEHANDLER* fileHandler,
                       int fileFlag,
                       FPDF_WIDESTRING uploadTo);
  int (*FFI_GetPlatform)(struct _FPDF_FORMFILLINFO* pThis,
                         void* platform,
                         int length);
  int (*FFI_GetLanguage)(struct _FPDF_FORMFILLINFO* pThis,
                         void* language,
                         int length);
  FPDF_LPFILEHANDLER (*FFI_DownloadFromURL)(struct _FPDF_FORMFILLINFO* pThis,
                                            FPDF_WIDESTRING URL);
  FPDF_BOOL (*FFI_PostRequestURL)(struct _FPDF_FORMFILLINFO* pThis,
                                  FPDF_WIDESTRING wsURL,
                                  FPDF_WIDESTRING wsData,
                                  FPDF_WIDESTRING wsContentType,
                                  FPDF_WIDESTRING wsEncode,
                                  FPDF_WIDESTRING wsHeader,
                                  FPDF_BSTR* response);
  FPDF_BOOL (*FFI_PutRequestURL)(struct _FPDF_FORMFILLINFO* pThis,
                                 FPDF_WIDESTRING wsURL,
                                 FPDF_WIDESTRING wsData,
                                 FPDF_WIDESTRING wsEncode);
  void (*FFI_OnFocusChange)(struct _FPDF_FORMFILLINFO* pThis,
                            FPDF_ANNOTATION annot,
                            int page_index);
  void (*FFI_DoURIActionWithKeyboardModifier)(
      struct _FPDF_FORMFILLINFO* pThis,
      FPDF_BYTESTRING uri,
      int modifiers);
} FPDF_FORMFILLINFO;

/* Returns null when formInfo is null or its version is not 1 or 2. The
 * structure must outlive the environment. */
FPDF_EXPORT FPDF_FORMHANDLE FPDF_CALLCONV
FPDFDOC_InitFormFillEnvironment(FPDF_DOCUMENT document,
                                FPDF_FORMFILLINFO* formInfo);
FPDF_EXPORT void FPDF_CALLCONV
FPDFDOC_ExitFormFillEnvironment(FPDF_FORMHANDLE hHandle);

/* One of FORMTYPE_*: FORMTYPE_NONE when the document has no form fields. */
FPDF_EXPORT int FPDF_CALLCONV FPDF_GetFormType(FPDF_DOCUMENT document);

/* Draw the page's form field widgets into the bitmap, placed as by
 * FPDF_RenderPageBitmap with the same arguments. */
FPDF_EXPORT void FPDF_CALLCONV FPDF_FFLDraw(FPDF_FORMHANDLE hHandle,
                                            FPDF_BITMAP bitmap,
                                            FPDF_PAGE page,
                                            int start_x,
                                            int start_y,
                                            int size_x,
                                            int size_y,
                                            int rotate,
                                            int flags);

/* ---- Pointer types for run-time resolution ---------------------------- */

typedef void(FPDF_CALLCONV* FPDF_InitLibrary_fn)(void);
typedef void(FPDF_CALLCONV* FPDF_InitLibraryWithConfig_fn)(
    const FPDF_LIBRARY_CONFIG*);
typedef void(FPDF_CALLCONV* FPDF_DestroyLibrary_fn)(void);
typedef unsigned long(FPDF_CALLCONV* FPDF_GetLastError_fn)(void);
typedef FPDF_DOCUMENT(FPDF_CALLCONV* FPDF_LoadCustomDocument_fn)(
    FPDF_FILEACCESS*, FPDF_BYTESTRING);
typedef FPDF_DOCUMENT(FPDF_CALLCONV* FPDF_LoadDocument_fn)(FPDF_STRING,
                                                           FPDF_BYTESTRING);
typedef void(FPDF_CALLCONV* FPDF_CloseDocument_fn)(FPDF_DOCUMENT);
typedef int(FPDF_CALLCONV* FPDF_GetPageCount_fn)(FPDF_DOCUMENT);
typedef FPDF_PAGE(FPDF_CALLCONV* FPDF_LoadPage_fn)(FPDF_DOCUMENT, int);
typedef void(FPDF_CALLCONV* FPDF_ClosePage_fn)(FPDF_PAGE);
typedef float(FPDF_CALLCONV* FPDF_GetPageWidthF_fn)(FPDF_PAGE);
typedef float(FPDF_CALLCONV* FPDF_GetPageHeightF_fn)(FPDF_PAGE);
typedef double(FPDF_CALLCONV* FPDF_GetPageWidth_fn)(FPDF_PAGE);
typedef double(FPDF_CALLCONV* FPDF_GetPageHeight_fn)(FPDF_PAGE);
typedef int(FPDF_CALLCONV* FPDFPage_GetRotation_fn)(FPDF_PAGE);
typedef FPDF_BOOL(FPDF_CALLCONV* FPDFPage_GetCropBox_fn)(FPDF_PAGE,
                                                         float*,
                                                         float*,
                                                         float*,
                                                         float*);
typedef FPDF_BOOL(FPDF_CALLCONV* FPDFPage_GetMediaBox_fn)(FPDF_PAGE,
                                                          float*,
                                                          float*,
                                                          float*,
                                                          float*);
typedef FPDF_BOOL(FPDF_CALLCONV* FPDF_GetPageBoundingBox_fn)(FPDF_PAGE,
                                                            FS_RECTF*);
typedef FPDF_BOOL(FPDF_CALLCONV* FPDF_PageToDevice_fn)(FPDF_PAGE,
                                                       int,
                                                       int,
                                                       int,
                                                       int,
                                                       int,
                                                       double,
                                                       double,
                                                       int*,
                                                       int*);
typedef FPDF_BOOL(FPDF_CALLCONV* FPDF_DeviceToPage_fn)(FPDF_PAGE,
                                                       int,
                                                       int,
                                                       int,
                                                       int,
                                                       int,
                                                       int,
                                                       int,
                                                       double*,
                                                       double*);
typedef FPDF_TEXTPAGE(FPDF_CALLCONV* FPDFText_LoadPage_fn)(FPDF_PAGE);
typedef void(FPDF_CALLCONV* FPDFText_ClosePage_fn)(FPDF_TEXTPAGE);
typedef int(FPDF_CALLCONV* FPDFText_CountChars_fn)(FPDF_TEXTPAGE);
typedef unsigned int(FPDF_CALLCONV* FPDFText_GetUnicode_fn)(FPDF_TEXTPAGE,
                                                            int);
typedef double(FPDF_CALLCONV* FPDFText_GetFontSize_fn)(FPDF_TEXTPAGE, int);
typedef FPDF_BOOL(FPDF_CALLCONV* FPDFText_GetCharBox_fn)(FPDF_TEXTPAGE,
                                                         int,
                                                         double*,
                                                         double*,
                                                         double*,
                                                         double*);
typedef FPDF_BOOL(FPDF_CALLCONV* FPDFText_GetLooseCharBox_fn)(FPDF_TEXTPAGE,
                                                              int,
                                                              FS_RECTF*);
typedef FPDF_BOOL(FPDF_CALLCONV* FPDFText_GetCharOrigin_fn)(FPDF_TEXTPAGE,
                                                            int,
                                                            double*,
                                                            double*);
typedef FPDF_BITMAP(FPDF_CALLCONV* FPDFBitmap_Create_fn)(int, int, int);
typedef FPDF_BITMAP(FPDF_CALLCONV* FPDFBitmap_CreateEx_fn)(int,
                                                           int,
                                                           int,
                                                           void*,
                                                           int);
typedef int(FPDF_CALLCONV* FPDFBitmap_GetFormat_fn)(FPDF_BITMAP);
typedef FPDF_BOOL(FPDF_CALLCONV* FPDFBitmap_FillRect_fn)(FPDF_BITMAP,
                                                         int,
                                                         int,
                                                         int,
                                                         int,
                                                         FPDF_DWORD);
typedef void*(FPDF_CALLCONV* FPDFBitmap_GetBuffer_fn)(FPDF_BITMAP);
typedef int(FPDF_CALLCONV* FPDFBitmap_GetWidth_fn)(FPDF_BITMAP);
typedef int(FPDF_CALLCONV* FPDFBitmap_GetHeight_fn)(FPDF_BITMAP);
typedef int(FPDF_CALLCONV* FPDFBitmap_GetStride_fn)(FPDF_BITMAP);
typedef void(FPDF_CALLCONV* FPDFBitmap_Destroy_fn)(FPDF_BITMAP);
typedef void(FPDF_CALLCONV* FPDF_RenderPageBitmap_fn)(FPDF_BITMAP,
                                                      FPDF_PAGE,
                                                      int,
                                                      int,
                                                      int,
                                                      int,
                                                      int,
                                                      int);
typedef FPDF_FORMHANDLE(FPDF_CALLCONV* FPDFDOC_InitFormFillEnvironment_fn)(
    FPDF_DOCUMENT, FPDF_FORMFILLINFO*);
typedef void(FPDF_CALLCONV* FPDFDOC_ExitFormFillEnvironment_fn)(
    FPDF_FORMHANDLE);
typedef int(FPDF_CALLCONV* FPDF_GetFormType_fn)(FPDF_DOCUMENT);
typedef void(FPDF_CALLCONV* FPDF_FFLDraw_fn)(FPDF_FORMHANDLE,
                                             FPDF_BITMAP,
                                             FPDF_PAGE,
                                             int,
                                             int,
                                             int,
                                             int,
                                             int,
                                             int);

#ifdef __cplusplus
}
#endif

#endif /* BRISNEL_PDFIUM_INTERFACE_H */
