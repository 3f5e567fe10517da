# Baseline code generation is plain x86-64 (SSE2). Only units whose file name
# ends in _ssse3, _sse41, _avx or _avx2 get the instruction set of their suffix, so the
# plug-in still runs on every x86-64 and chooses its routines at start-up.
function(fennick_apply_isa_flags sources)
  foreach(source ${sources})
    if(source MATCHES "_ssse3\\.cpp$")
      set_source_files_properties(${source} PROPERTIES COMPILE_OPTIONS "-mssse3")
    elseif(source MATCHES "_sse41\\.cpp$")
      set_source_files_properties(${source} PROPERTIES COMPILE_OPTIONS "-msse4.1")
    elseif(source MATCHES "_(avx|avx2)\\.cpp$")
      # -mavx or -mavx2 (never -mfma: fused products would round differently).
      # mingw-w64 GCC may spill 256-bit registers with aligned moves to stack
      # slots it has not aligned; unaligned moves cannot fault there.
      set(isa "-m${CMAKE_MATCH_1}")
      if(WIN32)
        set_source_files_properties(${source} PROPERTIES COMPILE_OPTIONS "${isa};-Wa,-muse-unaligned-vector-move")
      else()
        set_source_files_properties(${source} PROPERTIES COMPILE_OPTIONS "${isa}")
      endif()
    endif()
  endforeach()
endfunction()
