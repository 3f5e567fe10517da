# Baseline code generation is plain x86-64 (SSE2). Only units whose file name
# ends in _ssse3, _sse41 or _avx get the instruction set of their suffix, so the
# plug-in still runs on every x86-64 and chooses its routines at start-up.
function(fennick_apply_isa_flags sources)
  foreach(source ${sources})
    if(source MATCHES "_ssse3\\.cpp$")
      set_source_files_properties(${source} PROPERTIES COMPILE_OPTIONS "-mssse3")
    elseif(source MATCHES "_sse41\\.cpp$")
      set_source_files_properties(${source} PROPERTIES COMPILE_OPTIONS "-msse4.1")
    elseif(source MATCHES "_avx\\.cpp$")
      # mingw-w64 GCC may spill 256-bit registers with aligned moves to stack
      # slots it has not aligned; unaligned moves cannot fault there.
      if(WIN32)
        set_source_files_properties(${source} PROPERTIES COMPILE_OPTIONS "-mavx;-Wa,-muse-unaligned-vector-move") # _avx units only
      else()
        set_source_files_properties(${source} PROPERTIES COMPILE_OPTIONS "-mavx") # _avx units only
      endif()
    endif()
  endforeach()
endfunction()
