# How the test programs' own code is compiled: qh_test_program(<target>).
#
# Most of the time of a build goes into the test files, and much of that into describing for
# the debugger the GoogleTest and JSON templates each of them instantiates again. Their own
# code is built with line tables only (-g1: enough for a sanitizer's or a debugger's
# backtrace, with inlined functions), a quarter less work; the optimisation stays the build
# type's, and so do the warnings that depend on it. The tool's code they link keeps -g.
#
# The test programs have no precompiled header: with one, GCC 12 takes the standard
# library's code inlined into a test for the test's own and reports false out-of-bounds
# copies in it (-Warray-bounds), which fail a -Werror build.
function(qh_test_program target)
  target_compile_options(${target} PRIVATE "$<$<AND:$<CONFIG:RelWithDebInfo>,$<COMPILE_LANGUAGE:CXX>>:-g1>")
endfunction()
