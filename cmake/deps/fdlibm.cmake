# fdlibm (tan, exp, expm1, tanh, asin, log, pow) compiled from the newlib
# sources that install-deps.sh unpacks. Every global name is given the prefix
# fdlibm_ so that none of them can clash with the C library's math functions;
# code calls them through src/wa/fdlibm.h.
set(fdlibm_dir ${LR8_THIRD_PARTY_DIR}/newlib/libm)
if(NOT EXISTS ${fdlibm_dir}/math/e_exp.c)
  message(FATAL_ERROR "fdlibm sources missing in ${fdlibm_dir}: run scripts/install-deps.sh")
endif()

set(fdlibm_sources
  math/w_exp.c math/e_exp.c
  math/w_pow.c math/e_pow.c
  math/w_log.c math/e_log.c
  math/w_asin.c math/e_asin.c
  math/s_tan.c math/k_tan.c math/e_rem_pio2.c math/k_rem_pio2.c
  math/s_tanh.c common/s_expm1.c
  common/math_err.c)
list(TRANSFORM fdlibm_sources PREPEND ${fdlibm_dir}/)

# The functions we call; each is declared in the prelude because the sources
# call some of them (tanh calls expm1) before any declaration under the new name.
set(fdlibm_public exp pow log asin tan tanh expm1)
set(fdlibm_internal
  __ieee754_exp __ieee754_pow __ieee754_log __ieee754_asin
  __ieee754_rem_pio2 __kernel_rem_pio2 __kernel_tan
  __math_oflow __math_uflow __math_may_uflow __math_divzero __math_invalid
  __math_check_uflow __math_check_oflow)

# The prelude is included before each source: the C library's <math.h> first
# (so its own declarations keep the plain names), then the renaming macros.
set(fdlibm_gen_dir ${CMAKE_BINARY_DIR}/fdlibm-include)
set(prelude "#include <math.h>\n")
foreach(name IN LISTS fdlibm_public fdlibm_internal)
  string(APPEND prelude "#define ${name} fdlibm_${name}\n")
endforeach()
# Square roots are correctly rounded either way: take the C library's.
string(APPEND prelude "#define __ieee754_sqrt sqrt\n")
foreach(name IN LISTS fdlibm_public)
  if(name STREQUAL "pow")
    string(APPEND prelude "double fdlibm_pow(double, double);\n")
  else()
    string(APPEND prelude "double fdlibm_${name}(double);\n")
  endif()
endforeach()
# Written only when their text changes: a configure that changes nothing leaves
# the objects that include them built.
file(CONFIGURE OUTPUT ${fdlibm_gen_dir}/fdlibm_prelude.h CONTENT "${prelude}" @ONLY)
file(CONFIGURE OUTPUT ${fdlibm_gen_dir}/machine/ieeefp.h CONTENT "#define __IEEE_LITTLE_ENDIAN\n" @ONLY)

add_library(fdlibm STATIC ${fdlibm_sources})
target_include_directories(fdlibm PRIVATE ${fdlibm_gen_dir} ${fdlibm_dir}/common)
target_compile_definitions(fdlibm PRIVATE _IEEE_LIBM __OBSOLETE_MATH=1 __OBSOLETE_MATH_DOUBLE=1)
target_compile_options(fdlibm PRIVATE
  -include ${fdlibm_gen_dir}/fdlibm_prelude.h
  -fno-builtin -ffp-contract=off -Werror=implicit-function-declaration
  # The sources shift negative words left, which GCC defines; keep the
  # undefined-behaviour sanitizer (when on) from stopping callers' tests.
  -fno-sanitize=undefined)
set_target_properties(fdlibm PROPERTIES POSITION_INDEPENDENT_CODE ON)
# fabs, floor, scalbn, nan and sqrt (all exact) come from the C library.
target_link_libraries(fdlibm PUBLIC m)
