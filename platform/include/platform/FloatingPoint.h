#pragma once

namespace glimmerlath::platform
{

/** Puts the floating-point unit back into its default state (_fpreset). */
void resetFloatingPointState() noexcept;

/** Clears the floating-point status flags (_clearfp). */
void clearFloatingPointStatus() noexcept;

} // namespace glimmerlath::platform
