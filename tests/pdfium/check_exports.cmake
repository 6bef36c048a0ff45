cmake_minimum_required(VERSION 3.25)
# Fails unless every defined dynamic symbol of the library is a PDFium name
# (FPDF...) and the functions the page worker resolves are all there.
# A Windows DLL lists its exports in a table of its own, read with the
# cross toolchain's objdump (OBJDUMP) instead of nm.
if(OBJDUMP)
  execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  set(pattern "^\t\\[ *[0-9]+\\] ([^ ]+)$")
else()
  execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  set(pattern "^[0-9a-fA-F]* +[A-Za-z] +([^ ]+)$")
endif()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "listing the symbols of ${LIBRARY} failed")
endif()
if(OBJDUMP)
  # Only the name table of the export section.
  string(REGEX REPLACE ".*\\[Ordinal/Name Pointer\\] Table\n" "" out "${out}")
  string(REGEX REPLACE "\n\n.*" "" out "${out}")
endif()
string(REPLACE "\n" ";" lines "${out}")
set(names)
set(foreign)
foreach(line IN LISTS lines)
  if(line MATCHES "${pattern}")
    set(name ${CMAKE_MATCH_1})
    list(APPEND names ${name})
    if(NOT name MATCHES "^FPDF")
      list(APPEND foreign ${name})
    endif()
  endif()
endforeach()
if(foreign)
  list(LENGTH foreign n)
  list(SUBLIST foreign 0 20 shown)
  message(FATAL_ERROR "${n} exported symbols are not PDFium's: ${shown}")
endif()
foreach(required
    FPDF_InitLibrary FPDF_DestroyLibrary FPDF_GetLastError
    FPDF_LoadCustomDocument FPDF_CloseDocument FPDF_GetPageCount
    FPDF_LoadPage FPDF_ClosePage FPDF_GetPageWidthF FPDF_GetPageHeightF
    FPDFPage_GetRotation FPDFPage_GetCropBox FPDF_PageToDevice
    FPDFText_LoadPage FPDFText_ClosePage FPDFText_CountChars
    FPDFText_GetUnicode FPDFText_GetCharBox FPDFText_GetLooseCharBox
    FPDFBitmap_CreateEx FPDFBitmap_FillRect FPDFBitmap_GetWidth
    FPDFBitmap_GetHeight FPDFBitmap_GetStride FPDFBitmap_GetFormat
    FPDFBitmap_GetBuffer FPDFBitmap_Destroy FPDF_RenderPageBitmap
    FPDFDOC_InitFormFillEnvironment FPDFDOC_ExitFormFillEnvironment
    FPDF_GetFormType FPDF_FFLDraw)
  if(NOT required IN_LIST names)
    message(FATAL_ERROR "${required} is not exported")
  endif()
endforeach()
list(LENGTH names n)
message(STATUS "${n} symbols exported, all PDFium's")
