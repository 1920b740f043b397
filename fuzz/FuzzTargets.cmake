# The fuzz targets, their sources and what they link: one list for the libFuzzer build
# (fuzz/CMakeLists.txt) and for the replay tests of the ordinary build (tests/hardening).
# The load target dumps the drawing as --dump-json does, through the toolkit-free JSON library.
set(MADORIN_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
set(MADORIN_FUZZ_TARGETS load text_helpers convert matchmask)

set(MADORIN_FUZZ_load_SOURCES ${MADORIN_FUZZ_DIR}/FuzzLoad.cpp)
set(MADORIN_FUZZ_load_LIBS madorin_core)
set(MADORIN_FUZZ_text_helpers_SOURCES ${MADORIN_FUZZ_DIR}/FuzzTextHelpers.cpp)
set(MADORIN_FUZZ_text_helpers_LIBS madorin_core)
set(MADORIN_FUZZ_convert_SOURCES ${MADORIN_FUZZ_DIR}/FuzzConvert.cpp)
set(MADORIN_FUZZ_convert_LIBS madorin_core)
set(MADORIN_FUZZ_matchmask_SOURCES ${MADORIN_FUZZ_DIR}/FuzzMatchMask.cpp)
set(MADORIN_FUZZ_matchmask_LIBS madorin_core)
