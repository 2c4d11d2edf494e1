// tinygltf's implementation, built here so the fuzzer instruments it too.
// Without its image codecs: the packer keeps image bytes as they are.
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
