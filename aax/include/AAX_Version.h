#pragma once

// The interface version this library implements: 2.4, revision 20204010.
#define AAX_SDK_VERSION             0x0204
#define AAX_SDK_2p3p0_REVISION      20203000
#define AAX_SDK_2p3p1_REVISION      20203010
#define AAX_SDK_2p4p0_REVISION      20204000
#define AAX_SDK_CURRENT_REVISION    20204010
