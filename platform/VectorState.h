#pragma once

namespace tolvane {

// Code in the libraries (vectorised with AVX) can return with the upper halves of the vector registers still
// in use. On many Intel processors every later SSE instruction, the math library's sines and arc cosines
// among them, then pays a state-transition penalty: the azimuthal map's trigonometry ran five to seven times
// slower. Loops of such arithmetic clear the state first; it costs a cycle, and nothing where there is no
// AVX.
inline void ClearUpperVectorState() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  static const bool hasAvx = __builtin_cpu_supports("avx");
  if (hasAvx) __asm__ volatile("vzeroupper");
#endif
}

}  // namespace tolvane
