# PFFFT, compiled from the sources install-deps.sh unpacks (SSE on x86-64).
set(pffft_dir ${LR8_THIRD_PARTY_DIR}/pffft/src)
if(NOT EXISTS ${pffft_dir}/pffft.c)
  message(FATAL_ERROR "PFFFT sources missing in ${pffft_dir}: run scripts/install-deps.sh")
endif()
add_library(pffft STATIC ${pffft_dir}/pffft.c)
target_include_directories(pffft SYSTEM PUBLIC ${pffft_dir})
target_compile_options(pffft PRIVATE -w)
set_target_properties(pffft PROPERTIES POSITION_INDEPENDENT_CODE ON)
