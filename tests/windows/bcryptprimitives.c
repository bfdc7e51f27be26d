// Wine 8 lacks bcryptprimitives.dll, from which the media library takes its random numbers. The tests' Wine
// gets this stand-in; the package never carries it, as every Windows that runs the program has the real one.
#include <windows.h>

#include <bcrypt.h>

__declspec(dllexport) BOOL WINAPI ProcessPrng(PBYTE data, SIZE_T size) {
    while (size > 0) {
        const ULONG part = size > 0x40000000 ? 0x40000000 : (ULONG)size;
        if (!BCRYPT_SUCCESS(BCryptGenRandom(NULL, data, part, BCRYPT_USE_SYSTEM_PREFERRED_RNG))) return FALSE;
        data += part;
        size -= part;
    }
    return TRUE;
}
