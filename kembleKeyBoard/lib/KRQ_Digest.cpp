/*
 * Runs MD5 and SHA-1 as Init, Update and Final steps over libcrypto, with one implementation
 * behind both sets of exported names. Those names choose the algorithm and digest size, the
 * templates refuse a null context, and the digest functions work on the slot that holds the
 * EVP_MD_CTX. Init allocates that object if the slot is empty; a Final with an output, or a Clear,
 * frees it.
 */
#include "kembleKeyBoard/lib/KRQ_Digest.h"

#include "kembleKeyBoard/lib/KRQ_Base.h"

#include <openssl/evp.h>

namespace {

// Fetched once; the method objects are immutable and shared by all threads.
const EVP_MD* md5Method()
{
    // A failed fetch is kept too: the static stays null and every later Init answers
    // KRQ_ERR_CRYPTO.
    static EVP_MD* md = EVP_MD_fetch(nullptr, "MD5", nullptr);
    return md;
}

const EVP_MD* sha1Method()
{
    static EVP_MD* md = EVP_MD_fetch(nullptr, "SHA1", nullptr);
    return md;
}

int digestInit(void** slot, const EVP_MD* md)
{
    if (!slot)
        return KRQ_ERR_ARGUMENT;
    if (!md)
        return KRQ_ERR_CRYPTO;
    // The slot must be null or hold a live context, as any other value would be used as a pointer.
    // A second Init restarts the digest on the same object.
    auto* ctx = static_cast<EVP_MD_CTX*>(*slot);
    if (!ctx) {
        ctx = EVP_MD_CTX_new();
        if (!ctx)
            return KRQ_ERR_MEMORY;
        *slot = ctx;
    }
    return EVP_DigestInit_ex(ctx, md, nullptr) == 1 ? KRQ_OK : KRQ_ERR_CRYPTO;
}

int digestUpdate(void* slot, const uint8_t* data, uint32_t count)
{
    if (!slot || (count && !data))
        return KRQ_ERR_ARGUMENT;
    if (count == 0)
        return KRQ_OK;
    return EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(slot), data, count) == 1 ? KRQ_OK : KRQ_ERR_CRYPTO;
}

void digestClear(void** slot)
{
    if (slot && *slot) {
        EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(*slot));
        *slot = nullptr;
    }
}

int digestFinal(void** slot, uint8_t* out, uint32_t* outLen, uint32_t size)
{
    if (!slot || !outLen)
        return KRQ_ERR_ARGUMENT;
    *outLen = size;
    // The size query ends here, before the slot is looked at, so it also works on a context
    // without an Init.
    if (!out)
        return KRQ_OK;
    if (!*slot)
        return KRQ_ERR_ARGUMENT;
    unsigned int written = 0;
    const int ok = EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(*slot), out, &written);
    // Freed even when the final step failed, so the context needs a new Init before its next
    // Update.
    digestClear(slot);
    return ok == 1 && written == size ? KRQ_OK : KRQ_ERR_CRYPTO;
}

// The exported calls of both digests: a null context is refused before its
// slot is touched.
template <typename Ctx>
int ctxInit(Ctx* ctx, const EVP_MD* md)
{
    return ctx ? digestInit(&ctx->evp, md) : KRQ_ERR_ARGUMENT;
}

template <typename Ctx>
int ctxUpdate(Ctx* ctx, const uint8_t* data, uint32_t count)
{
    return ctx ? digestUpdate(ctx->evp, data, count) : KRQ_ERR_ARGUMENT;
}

template <typename Ctx>
int ctxFinal(Ctx* ctx, uint8_t* out, uint32_t* outLen, uint32_t size)
{
    return ctx ? digestFinal(&ctx->evp, out, outLen, size) : KRQ_ERR_ARGUMENT;
}

template <typename Ctx>
void ctxClear(Ctx* ctx)
{
    if (ctx)
        digestClear(&ctx->evp);
}

}  // namespace

extern "C" {

int KRQ_MD5_Init(KRQ_MD5_CTX* ctx) { return ctxInit(ctx, md5Method()); }
int KRQ_MD5_Update(KRQ_MD5_CTX* ctx, const uint8_t* data, uint32_t count) { return ctxUpdate(ctx, data, count); }
int KRQ_MD5_Final(KRQ_MD5_CTX* ctx, uint8_t* out, uint32_t* outLen) { return ctxFinal(ctx, out, outLen, 16); }
void KRQ_MD5_Clear(KRQ_MD5_CTX* ctx) { ctxClear(ctx); }

int KRQ_SHA1_Init(KRQ_SHA1_CTX* ctx) { return ctxInit(ctx, sha1Method()); }
int KRQ_SHA1_Update(KRQ_SHA1_CTX* ctx, const uint8_t* data, uint32_t count) { return ctxUpdate(ctx, data, count); }
int KRQ_SHA1_Final(KRQ_SHA1_CTX* ctx, uint8_t* out, uint32_t* outLen) { return ctxFinal(ctx, out, outLen, 20); }
void KRQ_SHA1_Clear(KRQ_SHA1_CTX* ctx) { ctxClear(ctx); }

}  // extern "C"
