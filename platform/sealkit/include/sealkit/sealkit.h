// The seal kit: draws seals and signatures on drawing devices that the host
// makes. It holds one device creator for the process, which the root object hands
// on (IZRApi::SetDeviceCreatorCallback).
//
// Threads: any thread may set the creator or make a device; a device is made with
// the creator and user data of one and the same SetDeviceCreator call.
#pragma once

#define SEALKIT_API __attribute__((visibility("default")))

class ICA_Device;
enum CA_DibFormat : int;

namespace sealkit {

// Makes a drawing device of that size and format; `userData` is the creator's own.
typedef ICA_Device* (*DeviceCreator)(int width, int height, CA_DibFormat format, unsigned flags, void* userData);

// The creator the kit makes its devices with, and its user data; the last call
// wins, and a null creator leaves the kit without one.
SEALKIT_API void SetDeviceCreator(DeviceCreator creator, void* userData);

// A device from the creator with its user data; null when no creator is set. The
// device is the creator's answer, owned as the creator says.
SEALKIT_API ICA_Device* CreateDevice(int width, int height, CA_DibFormat format, unsigned flags);

}  // namespace sealkit
