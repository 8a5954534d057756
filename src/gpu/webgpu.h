// Our declarations of the part of Dawn's WebGPU C API that Glintvale calls.
// Written by tools/gen_webgpu.py from Dawn's API description; do not edit by
// hand. Every struct is followed by static_asserts on its size, alignment
// and member offsets, so a layout that differs from the library's fails the
// build instead of corrupting a call.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" {

typedef uint32_t WGPUBool;
typedef uint64_t WGPUFlags;
typedef void (*WGPUProc)(void);

#define WGPU_WHOLE_SIZE (UINT64_MAX)
#define WGPU_WHOLE_MAP_SIZE (SIZE_MAX)
#define WGPU_COPY_STRIDE_UNDEFINED (UINT32_MAX)
#define WGPU_LIMIT_U32_UNDEFINED (UINT32_MAX)
#define WGPU_LIMIT_U64_UNDEFINED (UINT64_MAX)
#define WGPU_ARRAY_LAYER_COUNT_UNDEFINED (UINT32_MAX)
#define WGPU_MIP_LEVEL_COUNT_UNDEFINED (UINT32_MAX)
#define WGPU_DEPTH_CLEAR_VALUE_UNDEFINED (NAN)
#define WGPU_DEPTH_SLICE_UNDEFINED (UINT32_MAX)
#define WGPU_QUERY_SET_INDEX_UNDEFINED (UINT32_MAX)
#define WGPU_STRLEN (SIZE_MAX)

typedef struct WGPUAdapterImpl * WGPUAdapter;
typedef struct WGPUBindGroupImpl * WGPUBindGroup;
typedef struct WGPUBindGroupLayoutImpl * WGPUBindGroupLayout;
typedef struct WGPUBufferImpl * WGPUBuffer;
typedef struct WGPUCommandBufferImpl * WGPUCommandBuffer;
typedef struct WGPUCommandEncoderImpl * WGPUCommandEncoder;
typedef struct WGPUComputePassEncoderImpl * WGPUComputePassEncoder;
typedef struct WGPUComputePipelineImpl * WGPUComputePipeline;
typedef struct WGPUDeviceImpl * WGPUDevice;
typedef struct WGPUInstanceImpl * WGPUInstance;
typedef struct WGPUPipelineLayoutImpl * WGPUPipelineLayout;
typedef struct WGPUQuerySetImpl * WGPUQuerySet;
typedef struct WGPUQueueImpl * WGPUQueue;
typedef struct WGPURenderPassEncoderImpl * WGPURenderPassEncoder;
typedef struct WGPURenderPipelineImpl * WGPURenderPipeline;
typedef struct WGPUSamplerImpl * WGPUSampler;
typedef struct WGPUShaderModuleImpl * WGPUShaderModule;
typedef struct WGPUSurfaceImpl * WGPUSurface;
typedef struct WGPUTextureImpl * WGPUTexture;
typedef struct WGPUTextureViewImpl * WGPUTextureView;

typedef enum WGPUSType {
    WGPUSType_ShaderSourceSPIRV = 0x00000001,
    WGPUSType_ShaderSourceWGSL = 0x00000002,
    WGPUSType_RenderPassMaxDrawCount = 0x00000003,
    WGPUSType_SurfaceSourceMetalLayer = 0x00000004,
    WGPUSType_SurfaceSourceWindowsHWND = 0x00000005,
    WGPUSType_SurfaceSourceXlibWindow = 0x00000006,
    WGPUSType_SurfaceSourceWaylandSurface = 0x00000007,
    WGPUSType_SurfaceSourceAndroidNativeWindow = 0x00000008,
    WGPUSType_SurfaceSourceXCBWindow = 0x00000009,
    WGPUSType_CompatibilityModeLimits = 0x00020000,
    WGPUSType_TextureBindingViewDimensionDescriptor = 0x00020001,
    WGPUSType_SurfaceDescriptorFromWindowsCoreWindow = 0x00050000,
    WGPUSType_ExternalTextureBindingEntry = 0x00050001,
    WGPUSType_ExternalTextureBindingLayout = 0x00050002,
    WGPUSType_SurfaceDescriptorFromWindowsUWPSwapChainPanel = 0x00050003,
    WGPUSType_DawnTextureInternalUsageDescriptor = 0x00050004,
    WGPUSType_DawnEncoderInternalUsageDescriptor = 0x00050005,
    WGPUSType_DawnInstanceDescriptor = 0x00050006,
    WGPUSType_DawnCacheDeviceDescriptor = 0x00050007,
    WGPUSType_DawnAdapterPropertiesPowerPreference = 0x00050008,
    WGPUSType_DawnBufferDescriptorErrorInfoFromWireClient = 0x00050009,
    WGPUSType_DawnTogglesDescriptor = 0x0005000A,
    WGPUSType_DawnShaderModuleSPIRVOptionsDescriptor = 0x0005000B,
    WGPUSType_RequestAdapterOptionsLUID = 0x0005000C,
    WGPUSType_RequestAdapterOptionsGetGLProc = 0x0005000D,
    WGPUSType_RequestAdapterOptionsD3D11Device = 0x0005000E,
    WGPUSType_DawnRenderPassColorAttachmentRenderToSingleSampled = 0x0005000F,
    WGPUSType_RenderPassPixelLocalStorage = 0x00050010,
    WGPUSType_PipelineLayoutPixelLocalStorage = 0x00050011,
    WGPUSType_BufferHostMappedPointer = 0x00050012,
    WGPUSType_AdapterPropertiesMemoryHeaps = 0x00050013,
    WGPUSType_AdapterPropertiesD3D = 0x00050014,
    WGPUSType_AdapterPropertiesVk = 0x00050015,
    WGPUSType_DawnWireWGSLControl = 0x00050016,
    WGPUSType_DawnWGSLBlocklist = 0x00050017,
    WGPUSType_DawnDrmFormatCapabilities = 0x00050018,
    WGPUSType_ShaderModuleCompilationOptions = 0x00050019,
    WGPUSType_ColorTargetStateExpandResolveTextureDawn = 0x0005001A,
    WGPUSType_RenderPassDescriptorExpandResolveRect = 0x0005001B,
    WGPUSType_SharedTextureMemoryVkDedicatedAllocationDescriptor = 0x0005001C,
    WGPUSType_SharedTextureMemoryAHardwareBufferDescriptor = 0x0005001D,
    WGPUSType_SharedTextureMemoryDmaBufDescriptor = 0x0005001E,
    WGPUSType_SharedTextureMemoryOpaqueFDDescriptor = 0x0005001F,
    WGPUSType_SharedTextureMemoryZirconHandleDescriptor = 0x00050020,
    WGPUSType_SharedTextureMemoryDXGISharedHandleDescriptor = 0x00050021,
    WGPUSType_SharedTextureMemoryD3D11Texture2DDescriptor = 0x00050022,
    WGPUSType_SharedTextureMemoryIOSurfaceDescriptor = 0x00050023,
    WGPUSType_SharedTextureMemoryEGLImageDescriptor = 0x00050024,
    WGPUSType_SharedTextureMemoryInitializedBeginState = 0x00050025,
    WGPUSType_SharedTextureMemoryInitializedEndState = 0x00050026,
    WGPUSType_SharedTextureMemoryVkImageLayoutBeginState = 0x00050027,
    WGPUSType_SharedTextureMemoryVkImageLayoutEndState = 0x00050028,
    WGPUSType_SharedTextureMemoryD3DSwapchainBeginState = 0x00050029,
    WGPUSType_SharedFenceVkSemaphoreOpaqueFDDescriptor = 0x0005002A,
    WGPUSType_SharedFenceVkSemaphoreOpaqueFDExportInfo = 0x0005002B,
    WGPUSType_SharedFenceSyncFDDescriptor = 0x0005002C,
    WGPUSType_SharedFenceSyncFDExportInfo = 0x0005002D,
    WGPUSType_SharedFenceVkSemaphoreZirconHandleDescriptor = 0x0005002E,
    WGPUSType_SharedFenceVkSemaphoreZirconHandleExportInfo = 0x0005002F,
    WGPUSType_SharedFenceDXGISharedHandleDescriptor = 0x00050030,
    WGPUSType_SharedFenceDXGISharedHandleExportInfo = 0x00050031,
    WGPUSType_SharedFenceMTLSharedEventDescriptor = 0x00050032,
    WGPUSType_SharedFenceMTLSharedEventExportInfo = 0x00050033,
    WGPUSType_SharedBufferMemoryD3D12ResourceDescriptor = 0x00050034,
    WGPUSType_StaticSamplerBindingLayout = 0x00050035,
    WGPUSType_YCbCrVkDescriptor = 0x00050036,
    WGPUSType_SharedTextureMemoryAHardwareBufferProperties = 0x00050037,
    WGPUSType_AHardwareBufferProperties = 0x00050038,
    WGPUSType_DawnTexelCopyBufferRowAlignmentLimits = 0x0005003A,
    WGPUSType_AdapterPropertiesSubgroupMatrixConfigs = 0x0005003B,
    WGPUSType_SharedFenceEGLSyncDescriptor = 0x0005003C,
    WGPUSType_SharedFenceEGLSyncExportInfo = 0x0005003D,
    WGPUSType_DawnInjectedInvalidSType = 0x0005003E,
    WGPUSType_DawnCompilationMessageUtf16 = 0x0005003F,
    WGPUSType_DawnFakeBufferOOMForTesting = 0x00050040,
    WGPUSType_SurfaceDescriptorFromWindowsWinUISwapChainPanel = 0x00050041,
    WGPUSType_DawnDeviceAllocatorControl = 0x00050042,
    WGPUSType_DawnHostMappedPointerLimits = 0x00050043,
    WGPUSType_RenderPassDescriptorResolveRect = 0x00050044,
    WGPUSType_RequestAdapterWebGPUBackendOptions = 0x00050045,
    WGPUSType_DawnFakeDeviceInitializeErrorForTesting = 0x00050046,
    WGPUSType_Force32 = 0x7FFFFFFF
} WGPUSType;
static_assert(sizeof(WGPUSType) == 4, "WGPUSType is a 32-bit enum");

typedef enum WGPUStatus {
    WGPUStatus_Success = 0x00000001,
    WGPUStatus_Error = 0x00000002,
    WGPUStatus_Force32 = 0x7FFFFFFF
} WGPUStatus;
static_assert(sizeof(WGPUStatus) == 4, "WGPUStatus is a 32-bit enum");

typedef enum WGPUWaitStatus {
    WGPUWaitStatus_Success = 0x00000001,
    WGPUWaitStatus_TimedOut = 0x00000002,
    WGPUWaitStatus_Error = 0x00000003,
    WGPUWaitStatus_Force32 = 0x7FFFFFFF
} WGPUWaitStatus;
static_assert(sizeof(WGPUWaitStatus) == 4, "WGPUWaitStatus is a 32-bit enum");

typedef enum WGPUFeatureLevel {
    WGPUFeatureLevel_Undefined = 0x00000000,
    WGPUFeatureLevel_Compatibility = 0x00000001,
    WGPUFeatureLevel_Core = 0x00000002,
    WGPUFeatureLevel_Force32 = 0x7FFFFFFF
} WGPUFeatureLevel;
static_assert(sizeof(WGPUFeatureLevel) == 4, "WGPUFeatureLevel is a 32-bit enum");

typedef enum WGPUPowerPreference {
    WGPUPowerPreference_Undefined = 0x00000000,
    WGPUPowerPreference_LowPower = 0x00000001,
    WGPUPowerPreference_HighPerformance = 0x00000002,
    WGPUPowerPreference_Force32 = 0x7FFFFFFF
} WGPUPowerPreference;
static_assert(sizeof(WGPUPowerPreference) == 4, "WGPUPowerPreference is a 32-bit enum");

typedef enum WGPUBackendType {
    WGPUBackendType_Undefined = 0x00000000,
    WGPUBackendType_Null = 0x00000001,
    WGPUBackendType_WebGPU = 0x00000002,
    WGPUBackendType_D3D11 = 0x00000003,
    WGPUBackendType_D3D12 = 0x00000004,
    WGPUBackendType_Metal = 0x00000005,
    WGPUBackendType_Vulkan = 0x00000006,
    WGPUBackendType_OpenGL = 0x00000007,
    WGPUBackendType_OpenGLES = 0x00000008,
    WGPUBackendType_Force32 = 0x7FFFFFFF
} WGPUBackendType;
static_assert(sizeof(WGPUBackendType) == 4, "WGPUBackendType is a 32-bit enum");

typedef enum WGPUCallbackMode {
    WGPUCallbackMode_WaitAnyOnly = 0x00000001,
    WGPUCallbackMode_AllowProcessEvents = 0x00000002,
    WGPUCallbackMode_AllowSpontaneous = 0x00000003,
    WGPUCallbackMode_Force32 = 0x7FFFFFFF
} WGPUCallbackMode;
static_assert(sizeof(WGPUCallbackMode) == 4, "WGPUCallbackMode is a 32-bit enum");

typedef enum WGPURequestAdapterStatus {
    WGPURequestAdapterStatus_Success = 0x00000001,
    WGPURequestAdapterStatus_CallbackCancelled = 0x00000002,
    WGPURequestAdapterStatus_Unavailable = 0x00000003,
    WGPURequestAdapterStatus_Error = 0x00000004,
    WGPURequestAdapterStatus_Force32 = 0x7FFFFFFF
} WGPURequestAdapterStatus;
static_assert(sizeof(WGPURequestAdapterStatus) == 4, "WGPURequestAdapterStatus is a 32-bit enum");

typedef enum WGPUAdapterType {
    WGPUAdapterType_DiscreteGPU = 0x00000001,
    WGPUAdapterType_IntegratedGPU = 0x00000002,
    WGPUAdapterType_CPU = 0x00000003,
    WGPUAdapterType_Unknown = 0x00000004,
    WGPUAdapterType_Force32 = 0x7FFFFFFF
} WGPUAdapterType;
static_assert(sizeof(WGPUAdapterType) == 4, "WGPUAdapterType is a 32-bit enum");

typedef enum WGPUFeatureName {
    WGPUFeatureName_DepthClipControl = 0x00000001,
    WGPUFeatureName_Depth32FloatStencil8 = 0x00000002,
    WGPUFeatureName_TimestampQuery = 0x00000003,
    WGPUFeatureName_TextureCompressionBC = 0x00000004,
    WGPUFeatureName_TextureCompressionBCSliced3D = 0x00000005,
    WGPUFeatureName_TextureCompressionETC2 = 0x00000006,
    WGPUFeatureName_TextureCompressionASTC = 0x00000007,
    WGPUFeatureName_TextureCompressionASTCSliced3D = 0x00000008,
    WGPUFeatureName_IndirectFirstInstance = 0x00000009,
    WGPUFeatureName_ShaderF16 = 0x0000000A,
    WGPUFeatureName_RG11B10UfloatRenderable = 0x0000000B,
    WGPUFeatureName_BGRA8UnormStorage = 0x0000000C,
    WGPUFeatureName_Float32Filterable = 0x0000000D,
    WGPUFeatureName_Float32Blendable = 0x0000000E,
    WGPUFeatureName_ClipDistances = 0x0000000F,
    WGPUFeatureName_DualSourceBlending = 0x00000010,
    WGPUFeatureName_Subgroups = 0x00000011,
    WGPUFeatureName_CoreFeaturesAndLimits = 0x00000012,
    WGPUFeatureName_DawnInternalUsages = 0x00050000,
    WGPUFeatureName_DawnMultiPlanarFormats = 0x00050001,
    WGPUFeatureName_DawnNative = 0x00050002,
    WGPUFeatureName_ChromiumExperimentalTimestampQueryInsidePasses = 0x00050003,
    WGPUFeatureName_ImplicitDeviceSynchronization = 0x00050004,
    WGPUFeatureName_TransientAttachments = 0x00050006,
    WGPUFeatureName_MSAARenderToSingleSampled = 0x00050007,
    WGPUFeatureName_D3D11MultithreadProtected = 0x00050008,
    WGPUFeatureName_ANGLETextureSharing = 0x00050009,
    WGPUFeatureName_PixelLocalStorageCoherent = 0x0005000A,
    WGPUFeatureName_PixelLocalStorageNonCoherent = 0x0005000B,
    WGPUFeatureName_Unorm16TextureFormats = 0x0005000C,
    WGPUFeatureName_Snorm16TextureFormats = 0x0005000D,
    WGPUFeatureName_MultiPlanarFormatExtendedUsages = 0x0005000E,
    WGPUFeatureName_MultiPlanarFormatP010 = 0x0005000F,
    WGPUFeatureName_HostMappedPointer = 0x00050010,
    WGPUFeatureName_MultiPlanarRenderTargets = 0x00050011,
    WGPUFeatureName_MultiPlanarFormatNv12a = 0x00050012,
    WGPUFeatureName_FramebufferFetch = 0x00050013,
    WGPUFeatureName_BufferMapExtendedUsages = 0x00050014,
    WGPUFeatureName_AdapterPropertiesMemoryHeaps = 0x00050015,
    WGPUFeatureName_AdapterPropertiesD3D = 0x00050016,
    WGPUFeatureName_AdapterPropertiesVk = 0x00050017,
    WGPUFeatureName_R8UnormStorage = 0x00050018,
    WGPUFeatureName_DawnFormatCapabilities = 0x00050019,
    WGPUFeatureName_DawnDrmFormatCapabilities = 0x0005001A,
    WGPUFeatureName_Norm16TextureFormats = 0x0005001B,
    WGPUFeatureName_MultiPlanarFormatNv16 = 0x0005001C,
    WGPUFeatureName_MultiPlanarFormatNv24 = 0x0005001D,
    WGPUFeatureName_MultiPlanarFormatP210 = 0x0005001E,
    WGPUFeatureName_MultiPlanarFormatP410 = 0x0005001F,
    WGPUFeatureName_SharedTextureMemoryVkDedicatedAllocation = 0x00050020,
    WGPUFeatureName_SharedTextureMemoryAHardwareBuffer = 0x00050021,
    WGPUFeatureName_SharedTextureMemoryDmaBuf = 0x00050022,
    WGPUFeatureName_SharedTextureMemoryOpaqueFD = 0x00050023,
    WGPUFeatureName_SharedTextureMemoryZirconHandle = 0x00050024,
    WGPUFeatureName_SharedTextureMemoryDXGISharedHandle = 0x00050025,
    WGPUFeatureName_SharedTextureMemoryD3D11Texture2D = 0x00050026,
    WGPUFeatureName_SharedTextureMemoryIOSurface = 0x00050027,
    WGPUFeatureName_SharedTextureMemoryEGLImage = 0x00050028,
    WGPUFeatureName_SharedFenceVkSemaphoreOpaqueFD = 0x00050029,
    WGPUFeatureName_SharedFenceSyncFD = 0x0005002A,
    WGPUFeatureName_SharedFenceVkSemaphoreZirconHandle = 0x0005002B,
    WGPUFeatureName_SharedFenceDXGISharedHandle = 0x0005002C,
    WGPUFeatureName_SharedFenceMTLSharedEvent = 0x0005002D,
    WGPUFeatureName_SharedBufferMemoryD3D12Resource = 0x0005002E,
    WGPUFeatureName_StaticSamplers = 0x0005002F,
    WGPUFeatureName_YCbCrVulkanSamplers = 0x00050030,
    WGPUFeatureName_ShaderModuleCompilationOptions = 0x00050031,
    WGPUFeatureName_DawnLoadResolveTexture = 0x00050032,
    WGPUFeatureName_DawnPartialLoadResolveTexture = 0x00050033,
    WGPUFeatureName_MultiDrawIndirect = 0x00050034,
    WGPUFeatureName_DawnTexelCopyBufferRowAlignment = 0x00050035,
    WGPUFeatureName_FlexibleTextureViews = 0x00050036,
    WGPUFeatureName_ChromiumExperimentalSubgroupMatrix = 0x00050037,
    WGPUFeatureName_SharedFenceEGLSync = 0x00050038,
    WGPUFeatureName_DawnDeviceAllocatorControl = 0x00050039,
    WGPUFeatureName_TextureFormatsTier1 = 0x0005003A,
    WGPUFeatureName_Force32 = 0x7FFFFFFF
} WGPUFeatureName;
static_assert(sizeof(WGPUFeatureName) == 4, "WGPUFeatureName is a 32-bit enum");

typedef enum WGPUDeviceLostReason {
    WGPUDeviceLostReason_Unknown = 0x00000001,
    WGPUDeviceLostReason_Destroyed = 0x00000002,
    WGPUDeviceLostReason_CallbackCancelled = 0x00000003,
    WGPUDeviceLostReason_FailedCreation = 0x00000004,
    WGPUDeviceLostReason_Force32 = 0x7FFFFFFF
} WGPUDeviceLostReason;
static_assert(sizeof(WGPUDeviceLostReason) == 4, "WGPUDeviceLostReason is a 32-bit enum");

typedef enum WGPUErrorType {
    WGPUErrorType_NoError = 0x00000001,
    WGPUErrorType_Validation = 0x00000002,
    WGPUErrorType_OutOfMemory = 0x00000003,
    WGPUErrorType_Internal = 0x00000004,
    WGPUErrorType_Unknown = 0x00000005,
    WGPUErrorType_Force32 = 0x7FFFFFFF
} WGPUErrorType;
static_assert(sizeof(WGPUErrorType) == 4, "WGPUErrorType is a 32-bit enum");

typedef enum WGPURequestDeviceStatus {
    WGPURequestDeviceStatus_Success = 0x00000001,
    WGPURequestDeviceStatus_CallbackCancelled = 0x00000002,
    WGPURequestDeviceStatus_Error = 0x00000003,
    WGPURequestDeviceStatus_Force32 = 0x7FFFFFFF
} WGPURequestDeviceStatus;
static_assert(sizeof(WGPURequestDeviceStatus) == 4, "WGPURequestDeviceStatus is a 32-bit enum");

typedef WGPUFlags WGPUShaderStage;
static const WGPUShaderStage WGPUShaderStage_None = 0x0000000000000000;
static const WGPUShaderStage WGPUShaderStage_Vertex = 0x0000000000000001;
static const WGPUShaderStage WGPUShaderStage_Fragment = 0x0000000000000002;
static const WGPUShaderStage WGPUShaderStage_Compute = 0x0000000000000004;

typedef enum WGPUBufferBindingType {
    WGPUBufferBindingType_BindingNotUsed = 0x00000000,
    WGPUBufferBindingType_Undefined = 0x00000001,
    WGPUBufferBindingType_Uniform = 0x00000002,
    WGPUBufferBindingType_Storage = 0x00000003,
    WGPUBufferBindingType_ReadOnlyStorage = 0x00000004,
    WGPUBufferBindingType_Force32 = 0x7FFFFFFF
} WGPUBufferBindingType;
static_assert(sizeof(WGPUBufferBindingType) == 4, "WGPUBufferBindingType is a 32-bit enum");

typedef enum WGPUSamplerBindingType {
    WGPUSamplerBindingType_BindingNotUsed = 0x00000000,
    WGPUSamplerBindingType_Undefined = 0x00000001,
    WGPUSamplerBindingType_Filtering = 0x00000002,
    WGPUSamplerBindingType_NonFiltering = 0x00000003,
    WGPUSamplerBindingType_Comparison = 0x00000004,
    WGPUSamplerBindingType_Force32 = 0x7FFFFFFF
} WGPUSamplerBindingType;
static_assert(sizeof(WGPUSamplerBindingType) == 4, "WGPUSamplerBindingType is a 32-bit enum");

typedef enum WGPUTextureSampleType {
    WGPUTextureSampleType_BindingNotUsed = 0x00000000,
    WGPUTextureSampleType_Undefined = 0x00000001,
    WGPUTextureSampleType_Float = 0x00000002,
    WGPUTextureSampleType_UnfilterableFloat = 0x00000003,
    WGPUTextureSampleType_Depth = 0x00000004,
    WGPUTextureSampleType_Sint = 0x00000005,
    WGPUTextureSampleType_Uint = 0x00000006,
    WGPUTextureSampleType_Force32 = 0x7FFFFFFF
} WGPUTextureSampleType;
static_assert(sizeof(WGPUTextureSampleType) == 4, "WGPUTextureSampleType is a 32-bit enum");

typedef enum WGPUTextureViewDimension {
    WGPUTextureViewDimension_Undefined = 0x00000000,
    WGPUTextureViewDimension_1D = 0x00000001,
    WGPUTextureViewDimension_2D = 0x00000002,
    WGPUTextureViewDimension_2DArray = 0x00000003,
    WGPUTextureViewDimension_Cube = 0x00000004,
    WGPUTextureViewDimension_CubeArray = 0x00000005,
    WGPUTextureViewDimension_3D = 0x00000006,
    WGPUTextureViewDimension_Force32 = 0x7FFFFFFF
} WGPUTextureViewDimension;
static_assert(sizeof(WGPUTextureViewDimension) == 4, "WGPUTextureViewDimension is a 32-bit enum");

typedef enum WGPUStorageTextureAccess {
    WGPUStorageTextureAccess_BindingNotUsed = 0x00000000,
    WGPUStorageTextureAccess_Undefined = 0x00000001,
    WGPUStorageTextureAccess_WriteOnly = 0x00000002,
    WGPUStorageTextureAccess_ReadOnly = 0x00000003,
    WGPUStorageTextureAccess_ReadWrite = 0x00000004,
    WGPUStorageTextureAccess_Force32 = 0x7FFFFFFF
} WGPUStorageTextureAccess;
static_assert(sizeof(WGPUStorageTextureAccess) == 4, "WGPUStorageTextureAccess is a 32-bit enum");

typedef enum WGPUTextureFormat {
    WGPUTextureFormat_Undefined = 0x00000000,
    WGPUTextureFormat_R8Unorm = 0x00000001,
    WGPUTextureFormat_R8Snorm = 0x00000002,
    WGPUTextureFormat_R8Uint = 0x00000003,
    WGPUTextureFormat_R8Sint = 0x00000004,
    WGPUTextureFormat_R16Uint = 0x00000005,
    WGPUTextureFormat_R16Sint = 0x00000006,
    WGPUTextureFormat_R16Float = 0x00000007,
    WGPUTextureFormat_RG8Unorm = 0x00000008,
    WGPUTextureFormat_RG8Snorm = 0x00000009,
    WGPUTextureFormat_RG8Uint = 0x0000000A,
    WGPUTextureFormat_RG8Sint = 0x0000000B,
    WGPUTextureFormat_R32Float = 0x0000000C,
    WGPUTextureFormat_R32Uint = 0x0000000D,
    WGPUTextureFormat_R32Sint = 0x0000000E,
    WGPUTextureFormat_RG16Uint = 0x0000000F,
    WGPUTextureFormat_RG16Sint = 0x00000010,
    WGPUTextureFormat_RG16Float = 0x00000011,
    WGPUTextureFormat_RGBA8Unorm = 0x00000012,
    WGPUTextureFormat_RGBA8UnormSrgb = 0x00000013,
    WGPUTextureFormat_RGBA8Snorm = 0x00000014,
    WGPUTextureFormat_RGBA8Uint = 0x00000015,
    WGPUTextureFormat_RGBA8Sint = 0x00000016,
    WGPUTextureFormat_BGRA8Unorm = 0x00000017,
    WGPUTextureFormat_BGRA8UnormSrgb = 0x00000018,
    WGPUTextureFormat_RGB10A2Uint = 0x00000019,
    WGPUTextureFormat_RGB10A2Unorm = 0x0000001A,
    WGPUTextureFormat_RG11B10Ufloat = 0x0000001B,
    WGPUTextureFormat_RGB9E5Ufloat = 0x0000001C,
    WGPUTextureFormat_RG32Float = 0x0000001D,
    WGPUTextureFormat_RG32Uint = 0x0000001E,
    WGPUTextureFormat_RG32Sint = 0x0000001F,
    WGPUTextureFormat_RGBA16Uint = 0x00000020,
    WGPUTextureFormat_RGBA16Sint = 0x00000021,
    WGPUTextureFormat_RGBA16Float = 0x00000022,
    WGPUTextureFormat_RGBA32Float = 0x00000023,
    WGPUTextureFormat_RGBA32Uint = 0x00000024,
    WGPUTextureFormat_RGBA32Sint = 0x00000025,
    WGPUTextureFormat_Stencil8 = 0x00000026,
    WGPUTextureFormat_Depth16Unorm = 0x00000027,
    WGPUTextureFormat_Depth24Plus = 0x00000028,
    WGPUTextureFormat_Depth24PlusStencil8 = 0x00000029,
    WGPUTextureFormat_Depth32Float = 0x0000002A,
    WGPUTextureFormat_Depth32FloatStencil8 = 0x0000002B,
    WGPUTextureFormat_BC1RGBAUnorm = 0x0000002C,
    WGPUTextureFormat_BC1RGBAUnormSrgb = 0x0000002D,
    WGPUTextureFormat_BC2RGBAUnorm = 0x0000002E,
    WGPUTextureFormat_BC2RGBAUnormSrgb = 0x0000002F,
    WGPUTextureFormat_BC3RGBAUnorm = 0x00000030,
    WGPUTextureFormat_BC3RGBAUnormSrgb = 0x00000031,
    WGPUTextureFormat_BC4RUnorm = 0x00000032,
    WGPUTextureFormat_BC4RSnorm = 0x00000033,
    WGPUTextureFormat_BC5RGUnorm = 0x00000034,
    WGPUTextureFormat_BC5RGSnorm = 0x00000035,
    WGPUTextureFormat_BC6HRGBUfloat = 0x00000036,
    WGPUTextureFormat_BC6HRGBFloat = 0x00000037,
    WGPUTextureFormat_BC7RGBAUnorm = 0x00000038,
    WGPUTextureFormat_BC7RGBAUnormSrgb = 0x00000039,
    WGPUTextureFormat_ETC2RGB8Unorm = 0x0000003A,
    WGPUTextureFormat_ETC2RGB8UnormSrgb = 0x0000003B,
    WGPUTextureFormat_ETC2RGB8A1Unorm = 0x0000003C,
    WGPUTextureFormat_ETC2RGB8A1UnormSrgb = 0x0000003D,
    WGPUTextureFormat_ETC2RGBA8Unorm = 0x0000003E,
    WGPUTextureFormat_ETC2RGBA8UnormSrgb = 0x0000003F,
    WGPUTextureFormat_EACR11Unorm = 0x00000040,
    WGPUTextureFormat_EACR11Snorm = 0x00000041,
    WGPUTextureFormat_EACRG11Unorm = 0x00000042,
    WGPUTextureFormat_EACRG11Snorm = 0x00000043,
    WGPUTextureFormat_ASTC4x4Unorm = 0x00000044,
    WGPUTextureFormat_ASTC4x4UnormSrgb = 0x00000045,
    WGPUTextureFormat_ASTC5x4Unorm = 0x00000046,
    WGPUTextureFormat_ASTC5x4UnormSrgb = 0x00000047,
    WGPUTextureFormat_ASTC5x5Unorm = 0x00000048,
    WGPUTextureFormat_ASTC5x5UnormSrgb = 0x00000049,
    WGPUTextureFormat_ASTC6x5Unorm = 0x0000004A,
    WGPUTextureFormat_ASTC6x5UnormSrgb = 0x0000004B,
    WGPUTextureFormat_ASTC6x6Unorm = 0x0000004C,
    WGPUTextureFormat_ASTC6x6UnormSrgb = 0x0000004D,
    WGPUTextureFormat_ASTC8x5Unorm = 0x0000004E,
    WGPUTextureFormat_ASTC8x5UnormSrgb = 0x0000004F,
    WGPUTextureFormat_ASTC8x6Unorm = 0x00000050,
    WGPUTextureFormat_ASTC8x6UnormSrgb = 0x00000051,
    WGPUTextureFormat_ASTC8x8Unorm = 0x00000052,
    WGPUTextureFormat_ASTC8x8UnormSrgb = 0x00000053,
    WGPUTextureFormat_ASTC10x5Unorm = 0x00000054,
    WGPUTextureFormat_ASTC10x5UnormSrgb = 0x00000055,
    WGPUTextureFormat_ASTC10x6Unorm = 0x00000056,
    WGPUTextureFormat_ASTC10x6UnormSrgb = 0x00000057,
    WGPUTextureFormat_ASTC10x8Unorm = 0x00000058,
    WGPUTextureFormat_ASTC10x8UnormSrgb = 0x00000059,
    WGPUTextureFormat_ASTC10x10Unorm = 0x0000005A,
    WGPUTextureFormat_ASTC10x10UnormSrgb = 0x0000005B,
    WGPUTextureFormat_ASTC12x10Unorm = 0x0000005C,
    WGPUTextureFormat_ASTC12x10UnormSrgb = 0x0000005D,
    WGPUTextureFormat_ASTC12x12Unorm = 0x0000005E,
    WGPUTextureFormat_ASTC12x12UnormSrgb = 0x0000005F,
    WGPUTextureFormat_R16Unorm = 0x00050000,
    WGPUTextureFormat_RG16Unorm = 0x00050001,
    WGPUTextureFormat_RGBA16Unorm = 0x00050002,
    WGPUTextureFormat_R16Snorm = 0x00050003,
    WGPUTextureFormat_RG16Snorm = 0x00050004,
    WGPUTextureFormat_RGBA16Snorm = 0x00050005,
    WGPUTextureFormat_R8BG8Biplanar420Unorm = 0x00050006,
    WGPUTextureFormat_R10X6BG10X6Biplanar420Unorm = 0x00050007,
    WGPUTextureFormat_R8BG8A8Triplanar420Unorm = 0x00050008,
    WGPUTextureFormat_R8BG8Biplanar422Unorm = 0x00050009,
    WGPUTextureFormat_R8BG8Biplanar444Unorm = 0x0005000A,
    WGPUTextureFormat_R10X6BG10X6Biplanar422Unorm = 0x0005000B,
    WGPUTextureFormat_R10X6BG10X6Biplanar444Unorm = 0x0005000C,
    WGPUTextureFormat_External = 0x0005000D,
    WGPUTextureFormat_Force32 = 0x7FFFFFFF
} WGPUTextureFormat;
static_assert(sizeof(WGPUTextureFormat) == 4, "WGPUTextureFormat is a 32-bit enum");

typedef WGPUFlags WGPUBufferUsage;
static const WGPUBufferUsage WGPUBufferUsage_None = 0x0000000000000000;
static const WGPUBufferUsage WGPUBufferUsage_MapRead = 0x0000000000000001;
static const WGPUBufferUsage WGPUBufferUsage_MapWrite = 0x0000000000000002;
static const WGPUBufferUsage WGPUBufferUsage_CopySrc = 0x0000000000000004;
static const WGPUBufferUsage WGPUBufferUsage_CopyDst = 0x0000000000000008;
static const WGPUBufferUsage WGPUBufferUsage_Index = 0x0000000000000010;
static const WGPUBufferUsage WGPUBufferUsage_Vertex = 0x0000000000000020;
static const WGPUBufferUsage WGPUBufferUsage_Uniform = 0x0000000000000040;
static const WGPUBufferUsage WGPUBufferUsage_Storage = 0x0000000000000080;
static const WGPUBufferUsage WGPUBufferUsage_Indirect = 0x0000000000000100;
static const WGPUBufferUsage WGPUBufferUsage_QueryResolve = 0x0000000000000200;

typedef enum WGPUVertexStepMode {
    WGPUVertexStepMode_Undefined = 0x00000000,
    WGPUVertexStepMode_Vertex = 0x00000001,
    WGPUVertexStepMode_Instance = 0x00000002,
    WGPUVertexStepMode_Force32 = 0x7FFFFFFF
} WGPUVertexStepMode;
static_assert(sizeof(WGPUVertexStepMode) == 4, "WGPUVertexStepMode is a 32-bit enum");

typedef enum WGPUVertexFormat {
    WGPUVertexFormat_Uint8 = 0x00000001,
    WGPUVertexFormat_Uint8x2 = 0x00000002,
    WGPUVertexFormat_Uint8x4 = 0x00000003,
    WGPUVertexFormat_Sint8 = 0x00000004,
    WGPUVertexFormat_Sint8x2 = 0x00000005,
    WGPUVertexFormat_Sint8x4 = 0x00000006,
    WGPUVertexFormat_Unorm8 = 0x00000007,
    WGPUVertexFormat_Unorm8x2 = 0x00000008,
    WGPUVertexFormat_Unorm8x4 = 0x00000009,
    WGPUVertexFormat_Snorm8 = 0x0000000A,
    WGPUVertexFormat_Snorm8x2 = 0x0000000B,
    WGPUVertexFormat_Snorm8x4 = 0x0000000C,
    WGPUVertexFormat_Uint16 = 0x0000000D,
    WGPUVertexFormat_Uint16x2 = 0x0000000E,
    WGPUVertexFormat_Uint16x4 = 0x0000000F,
    WGPUVertexFormat_Sint16 = 0x00000010,
    WGPUVertexFormat_Sint16x2 = 0x00000011,
    WGPUVertexFormat_Sint16x4 = 0x00000012,
    WGPUVertexFormat_Unorm16 = 0x00000013,
    WGPUVertexFormat_Unorm16x2 = 0x00000014,
    WGPUVertexFormat_Unorm16x4 = 0x00000015,
    WGPUVertexFormat_Snorm16 = 0x00000016,
    WGPUVertexFormat_Snorm16x2 = 0x00000017,
    WGPUVertexFormat_Snorm16x4 = 0x00000018,
    WGPUVertexFormat_Float16 = 0x00000019,
    WGPUVertexFormat_Float16x2 = 0x0000001A,
    WGPUVertexFormat_Float16x4 = 0x0000001B,
    WGPUVertexFormat_Float32 = 0x0000001C,
    WGPUVertexFormat_Float32x2 = 0x0000001D,
    WGPUVertexFormat_Float32x3 = 0x0000001E,
    WGPUVertexFormat_Float32x4 = 0x0000001F,
    WGPUVertexFormat_Uint32 = 0x00000020,
    WGPUVertexFormat_Uint32x2 = 0x00000021,
    WGPUVertexFormat_Uint32x3 = 0x00000022,
    WGPUVertexFormat_Uint32x4 = 0x00000023,
    WGPUVertexFormat_Sint32 = 0x00000024,
    WGPUVertexFormat_Sint32x2 = 0x00000025,
    WGPUVertexFormat_Sint32x3 = 0x00000026,
    WGPUVertexFormat_Sint32x4 = 0x00000027,
    WGPUVertexFormat_Unorm10_10_10_2 = 0x00000028,
    WGPUVertexFormat_Unorm8x4BGRA = 0x00000029,
    WGPUVertexFormat_Force32 = 0x7FFFFFFF
} WGPUVertexFormat;
static_assert(sizeof(WGPUVertexFormat) == 4, "WGPUVertexFormat is a 32-bit enum");

typedef enum WGPUPrimitiveTopology {
    WGPUPrimitiveTopology_Undefined = 0x00000000,
    WGPUPrimitiveTopology_PointList = 0x00000001,
    WGPUPrimitiveTopology_LineList = 0x00000002,
    WGPUPrimitiveTopology_LineStrip = 0x00000003,
    WGPUPrimitiveTopology_TriangleList = 0x00000004,
    WGPUPrimitiveTopology_TriangleStrip = 0x00000005,
    WGPUPrimitiveTopology_Force32 = 0x7FFFFFFF
} WGPUPrimitiveTopology;
static_assert(sizeof(WGPUPrimitiveTopology) == 4, "WGPUPrimitiveTopology is a 32-bit enum");

typedef enum WGPUIndexFormat {
    WGPUIndexFormat_Undefined = 0x00000000,
    WGPUIndexFormat_Uint16 = 0x00000001,
    WGPUIndexFormat_Uint32 = 0x00000002,
    WGPUIndexFormat_Force32 = 0x7FFFFFFF
} WGPUIndexFormat;
static_assert(sizeof(WGPUIndexFormat) == 4, "WGPUIndexFormat is a 32-bit enum");

typedef enum WGPUFrontFace {
    WGPUFrontFace_Undefined = 0x00000000,
    WGPUFrontFace_CCW = 0x00000001,
    WGPUFrontFace_CW = 0x00000002,
    WGPUFrontFace_Force32 = 0x7FFFFFFF
} WGPUFrontFace;
static_assert(sizeof(WGPUFrontFace) == 4, "WGPUFrontFace is a 32-bit enum");

typedef enum WGPUCullMode {
    WGPUCullMode_Undefined = 0x00000000,
    WGPUCullMode_None = 0x00000001,
    WGPUCullMode_Front = 0x00000002,
    WGPUCullMode_Back = 0x00000003,
    WGPUCullMode_Force32 = 0x7FFFFFFF
} WGPUCullMode;
static_assert(sizeof(WGPUCullMode) == 4, "WGPUCullMode is a 32-bit enum");

typedef enum WGPUOptionalBool {
    WGPUOptionalBool_False = 0x00000000,
    WGPUOptionalBool_True = 0x00000001,
    WGPUOptionalBool_Undefined = 0x00000002,
    WGPUOptionalBool_Force32 = 0x7FFFFFFF
} WGPUOptionalBool;
static_assert(sizeof(WGPUOptionalBool) == 4, "WGPUOptionalBool is a 32-bit enum");

typedef enum WGPUCompareFunction {
    WGPUCompareFunction_Undefined = 0x00000000,
    WGPUCompareFunction_Never = 0x00000001,
    WGPUCompareFunction_Less = 0x00000002,
    WGPUCompareFunction_Equal = 0x00000003,
    WGPUCompareFunction_LessEqual = 0x00000004,
    WGPUCompareFunction_Greater = 0x00000005,
    WGPUCompareFunction_NotEqual = 0x00000006,
    WGPUCompareFunction_GreaterEqual = 0x00000007,
    WGPUCompareFunction_Always = 0x00000008,
    WGPUCompareFunction_Force32 = 0x7FFFFFFF
} WGPUCompareFunction;
static_assert(sizeof(WGPUCompareFunction) == 4, "WGPUCompareFunction is a 32-bit enum");

typedef enum WGPUStencilOperation {
    WGPUStencilOperation_Undefined = 0x00000000,
    WGPUStencilOperation_Keep = 0x00000001,
    WGPUStencilOperation_Zero = 0x00000002,
    WGPUStencilOperation_Replace = 0x00000003,
    WGPUStencilOperation_Invert = 0x00000004,
    WGPUStencilOperation_IncrementClamp = 0x00000005,
    WGPUStencilOperation_DecrementClamp = 0x00000006,
    WGPUStencilOperation_IncrementWrap = 0x00000007,
    WGPUStencilOperation_DecrementWrap = 0x00000008,
    WGPUStencilOperation_Force32 = 0x7FFFFFFF
} WGPUStencilOperation;
static_assert(sizeof(WGPUStencilOperation) == 4, "WGPUStencilOperation is a 32-bit enum");

typedef enum WGPUBlendOperation {
    WGPUBlendOperation_Undefined = 0x00000000,
    WGPUBlendOperation_Add = 0x00000001,
    WGPUBlendOperation_Subtract = 0x00000002,
    WGPUBlendOperation_ReverseSubtract = 0x00000003,
    WGPUBlendOperation_Min = 0x00000004,
    WGPUBlendOperation_Max = 0x00000005,
    WGPUBlendOperation_Force32 = 0x7FFFFFFF
} WGPUBlendOperation;
static_assert(sizeof(WGPUBlendOperation) == 4, "WGPUBlendOperation is a 32-bit enum");

typedef enum WGPUBlendFactor {
    WGPUBlendFactor_Undefined = 0x00000000,
    WGPUBlendFactor_Zero = 0x00000001,
    WGPUBlendFactor_One = 0x00000002,
    WGPUBlendFactor_Src = 0x00000003,
    WGPUBlendFactor_OneMinusSrc = 0x00000004,
    WGPUBlendFactor_SrcAlpha = 0x00000005,
    WGPUBlendFactor_OneMinusSrcAlpha = 0x00000006,
    WGPUBlendFactor_Dst = 0x00000007,
    WGPUBlendFactor_OneMinusDst = 0x00000008,
    WGPUBlendFactor_DstAlpha = 0x00000009,
    WGPUBlendFactor_OneMinusDstAlpha = 0x0000000A,
    WGPUBlendFactor_SrcAlphaSaturated = 0x0000000B,
    WGPUBlendFactor_Constant = 0x0000000C,
    WGPUBlendFactor_OneMinusConstant = 0x0000000D,
    WGPUBlendFactor_Src1 = 0x0000000E,
    WGPUBlendFactor_OneMinusSrc1 = 0x0000000F,
    WGPUBlendFactor_Src1Alpha = 0x00000010,
    WGPUBlendFactor_OneMinusSrc1Alpha = 0x00000011,
    WGPUBlendFactor_Force32 = 0x7FFFFFFF
} WGPUBlendFactor;
static_assert(sizeof(WGPUBlendFactor) == 4, "WGPUBlendFactor is a 32-bit enum");

typedef WGPUFlags WGPUColorWriteMask;
static const WGPUColorWriteMask WGPUColorWriteMask_None = 0x0000000000000000;
static const WGPUColorWriteMask WGPUColorWriteMask_Red = 0x0000000000000001;
static const WGPUColorWriteMask WGPUColorWriteMask_Green = 0x0000000000000002;
static const WGPUColorWriteMask WGPUColorWriteMask_Blue = 0x0000000000000004;
static const WGPUColorWriteMask WGPUColorWriteMask_Alpha = 0x0000000000000008;
static const WGPUColorWriteMask WGPUColorWriteMask_All = 0x000000000000000F;

typedef enum WGPUAddressMode {
    WGPUAddressMode_Undefined = 0x00000000,
    WGPUAddressMode_ClampToEdge = 0x00000001,
    WGPUAddressMode_Repeat = 0x00000002,
    WGPUAddressMode_MirrorRepeat = 0x00000003,
    WGPUAddressMode_Force32 = 0x7FFFFFFF
} WGPUAddressMode;
static_assert(sizeof(WGPUAddressMode) == 4, "WGPUAddressMode is a 32-bit enum");

typedef enum WGPUFilterMode {
    WGPUFilterMode_Undefined = 0x00000000,
    WGPUFilterMode_Nearest = 0x00000001,
    WGPUFilterMode_Linear = 0x00000002,
    WGPUFilterMode_Force32 = 0x7FFFFFFF
} WGPUFilterMode;
static_assert(sizeof(WGPUFilterMode) == 4, "WGPUFilterMode is a 32-bit enum");

typedef enum WGPUMipmapFilterMode {
    WGPUMipmapFilterMode_Undefined = 0x00000000,
    WGPUMipmapFilterMode_Nearest = 0x00000001,
    WGPUMipmapFilterMode_Linear = 0x00000002,
    WGPUMipmapFilterMode_Force32 = 0x7FFFFFFF
} WGPUMipmapFilterMode;
static_assert(sizeof(WGPUMipmapFilterMode) == 4, "WGPUMipmapFilterMode is a 32-bit enum");

typedef WGPUFlags WGPUTextureUsage;
static const WGPUTextureUsage WGPUTextureUsage_None = 0x0000000000000000;
static const WGPUTextureUsage WGPUTextureUsage_CopySrc = 0x0000000000000001;
static const WGPUTextureUsage WGPUTextureUsage_CopyDst = 0x0000000000000002;
static const WGPUTextureUsage WGPUTextureUsage_TextureBinding = 0x0000000000000004;
static const WGPUTextureUsage WGPUTextureUsage_StorageBinding = 0x0000000000000008;
static const WGPUTextureUsage WGPUTextureUsage_RenderAttachment = 0x0000000000000010;
static const WGPUTextureUsage WGPUTextureUsage_TransientAttachment = 0x0000000000000020;
static const WGPUTextureUsage WGPUTextureUsage_StorageAttachment = 0x0000000000000040;

typedef enum WGPUTextureDimension {
    WGPUTextureDimension_Undefined = 0x00000000,
    WGPUTextureDimension_1D = 0x00000001,
    WGPUTextureDimension_2D = 0x00000002,
    WGPUTextureDimension_3D = 0x00000003,
    WGPUTextureDimension_Force32 = 0x7FFFFFFF
} WGPUTextureDimension;
static_assert(sizeof(WGPUTextureDimension) == 4, "WGPUTextureDimension is a 32-bit enum");

typedef enum WGPUErrorFilter {
    WGPUErrorFilter_Validation = 0x00000001,
    WGPUErrorFilter_OutOfMemory = 0x00000002,
    WGPUErrorFilter_Internal = 0x00000003,
    WGPUErrorFilter_Force32 = 0x7FFFFFFF
} WGPUErrorFilter;
static_assert(sizeof(WGPUErrorFilter) == 4, "WGPUErrorFilter is a 32-bit enum");

typedef enum WGPUPopErrorScopeStatus {
    WGPUPopErrorScopeStatus_Success = 0x00000001,
    WGPUPopErrorScopeStatus_CallbackCancelled = 0x00000002,
    WGPUPopErrorScopeStatus_Error = 0x00000003,
    WGPUPopErrorScopeStatus_Force32 = 0x7FFFFFFF
} WGPUPopErrorScopeStatus;
static_assert(sizeof(WGPUPopErrorScopeStatus) == 4, "WGPUPopErrorScopeStatus is a 32-bit enum");

typedef enum WGPUTextureAspect {
    WGPUTextureAspect_Undefined = 0x00000000,
    WGPUTextureAspect_All = 0x00000001,
    WGPUTextureAspect_StencilOnly = 0x00000002,
    WGPUTextureAspect_DepthOnly = 0x00000003,
    WGPUTextureAspect_Plane0Only = 0x00050000,
    WGPUTextureAspect_Plane1Only = 0x00050001,
    WGPUTextureAspect_Plane2Only = 0x00050002,
    WGPUTextureAspect_Force32 = 0x7FFFFFFF
} WGPUTextureAspect;
static_assert(sizeof(WGPUTextureAspect) == 4, "WGPUTextureAspect is a 32-bit enum");

typedef enum WGPUQueueWorkDoneStatus {
    WGPUQueueWorkDoneStatus_Success = 0x00000001,
    WGPUQueueWorkDoneStatus_CallbackCancelled = 0x00000002,
    WGPUQueueWorkDoneStatus_Error = 0x00000003,
    WGPUQueueWorkDoneStatus_Force32 = 0x7FFFFFFF
} WGPUQueueWorkDoneStatus;
static_assert(sizeof(WGPUQueueWorkDoneStatus) == 4, "WGPUQueueWorkDoneStatus is a 32-bit enum");

typedef WGPUFlags WGPUMapMode;
static const WGPUMapMode WGPUMapMode_None = 0x0000000000000000;
static const WGPUMapMode WGPUMapMode_Read = 0x0000000000000001;
static const WGPUMapMode WGPUMapMode_Write = 0x0000000000000002;

typedef enum WGPUMapAsyncStatus {
    WGPUMapAsyncStatus_Success = 0x00000001,
    WGPUMapAsyncStatus_CallbackCancelled = 0x00000002,
    WGPUMapAsyncStatus_Error = 0x00000003,
    WGPUMapAsyncStatus_Aborted = 0x00000004,
    WGPUMapAsyncStatus_Force32 = 0x7FFFFFFF
} WGPUMapAsyncStatus;
static_assert(sizeof(WGPUMapAsyncStatus) == 4, "WGPUMapAsyncStatus is a 32-bit enum");

typedef enum WGPUCompilationInfoRequestStatus {
    WGPUCompilationInfoRequestStatus_Success = 0x00000001,
    WGPUCompilationInfoRequestStatus_CallbackCancelled = 0x00000002,
    WGPUCompilationInfoRequestStatus_Force32 = 0x7FFFFFFF
} WGPUCompilationInfoRequestStatus;
static_assert(sizeof(WGPUCompilationInfoRequestStatus) == 4, "WGPUCompilationInfoRequestStatus is a 32-bit enum");

typedef enum WGPUCompilationMessageType {
    WGPUCompilationMessageType_Error = 0x00000001,
    WGPUCompilationMessageType_Warning = 0x00000002,
    WGPUCompilationMessageType_Info = 0x00000003,
    WGPUCompilationMessageType_Force32 = 0x7FFFFFFF
} WGPUCompilationMessageType;
static_assert(sizeof(WGPUCompilationMessageType) == 4, "WGPUCompilationMessageType is a 32-bit enum");

typedef enum WGPULoadOp {
    WGPULoadOp_Undefined = 0x00000000,
    WGPULoadOp_Load = 0x00000001,
    WGPULoadOp_Clear = 0x00000002,
    WGPULoadOp_ExpandResolveTexture = 0x00050003,
    WGPULoadOp_Force32 = 0x7FFFFFFF
} WGPULoadOp;
static_assert(sizeof(WGPULoadOp) == 4, "WGPULoadOp is a 32-bit enum");

typedef enum WGPUStoreOp {
    WGPUStoreOp_Undefined = 0x00000000,
    WGPUStoreOp_Store = 0x00000001,
    WGPUStoreOp_Discard = 0x00000002,
    WGPUStoreOp_Force32 = 0x7FFFFFFF
} WGPUStoreOp;
static_assert(sizeof(WGPUStoreOp) == 4, "WGPUStoreOp is a 32-bit enum");

typedef enum WGPUCompositeAlphaMode {
    WGPUCompositeAlphaMode_Auto = 0x00000000,
    WGPUCompositeAlphaMode_Opaque = 0x00000001,
    WGPUCompositeAlphaMode_Premultiplied = 0x00000002,
    WGPUCompositeAlphaMode_Unpremultiplied = 0x00000003,
    WGPUCompositeAlphaMode_Inherit = 0x00000004,
    WGPUCompositeAlphaMode_Force32 = 0x7FFFFFFF
} WGPUCompositeAlphaMode;
static_assert(sizeof(WGPUCompositeAlphaMode) == 4, "WGPUCompositeAlphaMode is a 32-bit enum");

typedef enum WGPUPresentMode {
    WGPUPresentMode_Undefined = 0x00000000,
    WGPUPresentMode_Fifo = 0x00000001,
    WGPUPresentMode_FifoRelaxed = 0x00000002,
    WGPUPresentMode_Immediate = 0x00000003,
    WGPUPresentMode_Mailbox = 0x00000004,
    WGPUPresentMode_Force32 = 0x7FFFFFFF
} WGPUPresentMode;
static_assert(sizeof(WGPUPresentMode) == 4, "WGPUPresentMode is a 32-bit enum");

typedef enum WGPUSurfaceGetCurrentTextureStatus {
    WGPUSurfaceGetCurrentTextureStatus_SuccessOptimal = 0x00000001,
    WGPUSurfaceGetCurrentTextureStatus_SuccessSuboptimal = 0x00000002,
    WGPUSurfaceGetCurrentTextureStatus_Timeout = 0x00000003,
    WGPUSurfaceGetCurrentTextureStatus_Outdated = 0x00000004,
    WGPUSurfaceGetCurrentTextureStatus_Lost = 0x00000005,
    WGPUSurfaceGetCurrentTextureStatus_Error = 0x00000006,
    WGPUSurfaceGetCurrentTextureStatus_Force32 = 0x7FFFFFFF
} WGPUSurfaceGetCurrentTextureStatus;
static_assert(sizeof(WGPUSurfaceGetCurrentTextureStatus) == 4, "WGPUSurfaceGetCurrentTextureStatus is a 32-bit enum");

typedef struct WGPUChainedStruct {
    struct WGPUChainedStruct * next;
    WGPUSType sType;
} WGPUChainedStruct;
static_assert(sizeof(WGPUChainedStruct) == 16, "size of WGPUChainedStruct");
static_assert(offsetof(WGPUChainedStruct, sType) == 8, "offset of sType");

typedef struct WGPUStringView WGPUStringView;
typedef struct WGPUInstanceCapabilities WGPUInstanceCapabilities;
typedef struct WGPUInstanceDescriptor WGPUInstanceDescriptor;
typedef struct WGPUSurfaceDescriptor WGPUSurfaceDescriptor;
typedef struct WGPUFuture WGPUFuture;
typedef struct WGPUFutureWaitInfo WGPUFutureWaitInfo;
typedef struct WGPURequestAdapterOptions WGPURequestAdapterOptions;
typedef struct WGPURequestAdapterCallbackInfo WGPURequestAdapterCallbackInfo;
typedef struct WGPUAdapterInfo WGPUAdapterInfo;
typedef struct WGPULimits WGPULimits;
typedef struct WGPUQueueDescriptor WGPUQueueDescriptor;
typedef struct WGPUDeviceLostCallbackInfo WGPUDeviceLostCallbackInfo;
typedef struct WGPUUncapturedErrorCallbackInfo WGPUUncapturedErrorCallbackInfo;
typedef struct WGPUDeviceDescriptor WGPUDeviceDescriptor;
typedef struct WGPURequestDeviceCallbackInfo WGPURequestDeviceCallbackInfo;
typedef struct WGPUBindGroupEntry WGPUBindGroupEntry;
typedef struct WGPUBindGroupDescriptor WGPUBindGroupDescriptor;
typedef struct WGPUBufferBindingLayout WGPUBufferBindingLayout;
typedef struct WGPUSamplerBindingLayout WGPUSamplerBindingLayout;
typedef struct WGPUTextureBindingLayout WGPUTextureBindingLayout;
typedef struct WGPUStorageTextureBindingLayout WGPUStorageTextureBindingLayout;
typedef struct WGPUBindGroupLayoutEntry WGPUBindGroupLayoutEntry;
typedef struct WGPUBindGroupLayoutDescriptor WGPUBindGroupLayoutDescriptor;
typedef struct WGPUBufferDescriptor WGPUBufferDescriptor;
typedef struct WGPUCommandEncoderDescriptor WGPUCommandEncoderDescriptor;
typedef struct WGPUPipelineLayoutDescriptor WGPUPipelineLayoutDescriptor;
typedef struct WGPUConstantEntry WGPUConstantEntry;
typedef struct WGPUComputeState WGPUComputeState;
typedef struct WGPUComputePipelineDescriptor WGPUComputePipelineDescriptor;
typedef struct WGPUVertexAttribute WGPUVertexAttribute;
typedef struct WGPUVertexBufferLayout WGPUVertexBufferLayout;
typedef struct WGPUVertexState WGPUVertexState;
typedef struct WGPUPrimitiveState WGPUPrimitiveState;
typedef struct WGPUStencilFaceState WGPUStencilFaceState;
typedef struct WGPUDepthStencilState WGPUDepthStencilState;
typedef struct WGPUMultisampleState WGPUMultisampleState;
typedef struct WGPUBlendComponent WGPUBlendComponent;
typedef struct WGPUBlendState WGPUBlendState;
typedef struct WGPUColorTargetState WGPUColorTargetState;
typedef struct WGPUFragmentState WGPUFragmentState;
typedef struct WGPURenderPipelineDescriptor WGPURenderPipelineDescriptor;
typedef struct WGPUSamplerDescriptor WGPUSamplerDescriptor;
typedef struct WGPUShaderModuleDescriptor WGPUShaderModuleDescriptor;
typedef struct WGPUExtent3D WGPUExtent3D;
typedef struct WGPUTextureDescriptor WGPUTextureDescriptor;
typedef struct WGPUPopErrorScopeCallbackInfo WGPUPopErrorScopeCallbackInfo;
typedef struct WGPUOrigin3D WGPUOrigin3D;
typedef struct WGPUTexelCopyTextureInfo WGPUTexelCopyTextureInfo;
typedef struct WGPUTexelCopyBufferLayout WGPUTexelCopyBufferLayout;
typedef struct WGPUQueueWorkDoneCallbackInfo WGPUQueueWorkDoneCallbackInfo;
typedef struct WGPUBufferMapCallbackInfo WGPUBufferMapCallbackInfo;
typedef struct WGPUTextureViewDescriptor WGPUTextureViewDescriptor;
typedef struct WGPUCompilationMessage WGPUCompilationMessage;
typedef struct WGPUCompilationInfo WGPUCompilationInfo;
typedef struct WGPUCompilationInfoCallbackInfo WGPUCompilationInfoCallbackInfo;
typedef struct WGPUPassTimestampWrites WGPUPassTimestampWrites;
typedef struct WGPUComputePassDescriptor WGPUComputePassDescriptor;
typedef struct WGPUColor WGPUColor;
typedef struct WGPURenderPassColorAttachment WGPURenderPassColorAttachment;
typedef struct WGPURenderPassDepthStencilAttachment WGPURenderPassDepthStencilAttachment;
typedef struct WGPURenderPassDescriptor WGPURenderPassDescriptor;
typedef struct WGPUTexelCopyBufferInfo WGPUTexelCopyBufferInfo;
typedef struct WGPUCommandBufferDescriptor WGPUCommandBufferDescriptor;
typedef struct WGPUSurfaceConfiguration WGPUSurfaceConfiguration;
typedef struct WGPUSurfaceCapabilities WGPUSurfaceCapabilities;
typedef struct WGPUSurfaceTexture WGPUSurfaceTexture;
typedef struct WGPUShaderSourceWGSL WGPUShaderSourceWGSL;
typedef struct WGPUSurfaceSourceXlibWindow WGPUSurfaceSourceXlibWindow;
typedef struct WGPUDawnTogglesDescriptor WGPUDawnTogglesDescriptor;
typedef struct WGPUDawnAdapterPropertiesPowerPreference WGPUDawnAdapterPropertiesPowerPreference;

typedef void (*WGPURequestAdapterCallback)(WGPURequestAdapterStatus status, WGPUAdapter adapter, WGPUStringView message, void * userdata1, void * userdata2);

typedef void (*WGPUDeviceLostCallback)(WGPUDevice const * device, WGPUDeviceLostReason reason, WGPUStringView message, void * userdata1, void * userdata2);

typedef void (*WGPUUncapturedErrorCallback)(WGPUDevice const * device, WGPUErrorType type, WGPUStringView message, void * userdata1, void * userdata2);

typedef void (*WGPURequestDeviceCallback)(WGPURequestDeviceStatus status, WGPUDevice device, WGPUStringView message, void * userdata1, void * userdata2);

typedef void (*WGPUPopErrorScopeCallback)(WGPUPopErrorScopeStatus status, WGPUErrorType type, WGPUStringView message, void * userdata1, void * userdata2);

typedef void (*WGPUQueueWorkDoneCallback)(WGPUQueueWorkDoneStatus status, WGPUStringView message, void * userdata1, void * userdata2);

typedef void (*WGPUBufferMapCallback)(WGPUMapAsyncStatus status, WGPUStringView message, void * userdata1, void * userdata2);

typedef void (*WGPUCompilationInfoCallback)(WGPUCompilationInfoRequestStatus status, WGPUCompilationInfo const * compilationInfo, void * userdata1, void * userdata2);

struct WGPUStringView {
    char const * data;
    size_t length;
};
static_assert(sizeof(WGPUStringView) == 16, "size of WGPUStringView");
static_assert(alignof(WGPUStringView) == 8, "alignment of WGPUStringView");
static_assert(offsetof(WGPUStringView, data) == 0, "offset of WGPUStringView::data");
static_assert(offsetof(WGPUStringView, length) == 8, "offset of WGPUStringView::length");

struct WGPUInstanceCapabilities {
    WGPUChainedStruct * nextInChain;
    WGPUBool timedWaitAnyEnable;
    size_t timedWaitAnyMaxCount;
};
static_assert(sizeof(WGPUInstanceCapabilities) == 24, "size of WGPUInstanceCapabilities");
static_assert(alignof(WGPUInstanceCapabilities) == 8, "alignment of WGPUInstanceCapabilities");
static_assert(offsetof(WGPUInstanceCapabilities, nextInChain) == 0, "offset of WGPUInstanceCapabilities::nextInChain");
static_assert(offsetof(WGPUInstanceCapabilities, timedWaitAnyEnable) == 8, "offset of WGPUInstanceCapabilities::timedWaitAnyEnable");
static_assert(offsetof(WGPUInstanceCapabilities, timedWaitAnyMaxCount) == 16, "offset of WGPUInstanceCapabilities::timedWaitAnyMaxCount");

struct WGPUInstanceDescriptor {
    WGPUChainedStruct * nextInChain;
    WGPUInstanceCapabilities capabilities;
};
static_assert(sizeof(WGPUInstanceDescriptor) == 32, "size of WGPUInstanceDescriptor");
static_assert(alignof(WGPUInstanceDescriptor) == 8, "alignment of WGPUInstanceDescriptor");
static_assert(offsetof(WGPUInstanceDescriptor, nextInChain) == 0, "offset of WGPUInstanceDescriptor::nextInChain");
static_assert(offsetof(WGPUInstanceDescriptor, capabilities) == 8, "offset of WGPUInstanceDescriptor::capabilities");

struct WGPUSurfaceDescriptor {
    WGPUChainedStruct * nextInChain;
    WGPUStringView label;
};
static_assert(sizeof(WGPUSurfaceDescriptor) == 24, "size of WGPUSurfaceDescriptor");
static_assert(alignof(WGPUSurfaceDescriptor) == 8, "alignment of WGPUSurfaceDescriptor");
static_assert(offsetof(WGPUSurfaceDescriptor, nextInChain) == 0, "offset of WGPUSurfaceDescriptor::nextInChain");
static_assert(offsetof(WGPUSurfaceDescriptor, label) == 8, "offset of WGPUSurfaceDescriptor::label");

struct WGPUFuture {
    uint64_t id;
};
static_assert(sizeof(WGPUFuture) == 8, "size of WGPUFuture");
static_assert(alignof(WGPUFuture) == 8, "alignment of WGPUFuture");
static_assert(offsetof(WGPUFuture, id) == 0, "offset of WGPUFuture::id");

struct WGPUFutureWaitInfo {
    WGPUFuture future;
    WGPUBool completed;
};
static_assert(sizeof(WGPUFutureWaitInfo) == 16, "size of WGPUFutureWaitInfo");
static_assert(alignof(WGPUFutureWaitInfo) == 8, "alignment of WGPUFutureWaitInfo");
static_assert(offsetof(WGPUFutureWaitInfo, future) == 0, "offset of WGPUFutureWaitInfo::future");
static_assert(offsetof(WGPUFutureWaitInfo, completed) == 8, "offset of WGPUFutureWaitInfo::completed");

struct WGPURequestAdapterOptions {
    WGPUChainedStruct * nextInChain;
    WGPUFeatureLevel featureLevel;
    WGPUPowerPreference powerPreference;
    WGPUBool forceFallbackAdapter;
    WGPUBackendType backendType;
    WGPUSurface compatibleSurface;
};
static_assert(sizeof(WGPURequestAdapterOptions) == 32, "size of WGPURequestAdapterOptions");
static_assert(alignof(WGPURequestAdapterOptions) == 8, "alignment of WGPURequestAdapterOptions");
static_assert(offsetof(WGPURequestAdapterOptions, nextInChain) == 0, "offset of WGPURequestAdapterOptions::nextInChain");
static_assert(offsetof(WGPURequestAdapterOptions, featureLevel) == 8, "offset of WGPURequestAdapterOptions::featureLevel");
static_assert(offsetof(WGPURequestAdapterOptions, powerPreference) == 12, "offset of WGPURequestAdapterOptions::powerPreference");
static_assert(offsetof(WGPURequestAdapterOptions, forceFallbackAdapter) == 16, "offset of WGPURequestAdapterOptions::forceFallbackAdapter");
static_assert(offsetof(WGPURequestAdapterOptions, backendType) == 20, "offset of WGPURequestAdapterOptions::backendType");
static_assert(offsetof(WGPURequestAdapterOptions, compatibleSurface) == 24, "offset of WGPURequestAdapterOptions::compatibleSurface");

struct WGPURequestAdapterCallbackInfo {
    WGPUChainedStruct * nextInChain;
    WGPUCallbackMode mode;
    WGPURequestAdapterCallback callback;
    void * userdata1;
    void * userdata2;
};
static_assert(sizeof(WGPURequestAdapterCallbackInfo) == 40, "size of WGPURequestAdapterCallbackInfo");
static_assert(alignof(WGPURequestAdapterCallbackInfo) == 8, "alignment of WGPURequestAdapterCallbackInfo");
static_assert(offsetof(WGPURequestAdapterCallbackInfo, nextInChain) == 0, "offset of WGPURequestAdapterCallbackInfo::nextInChain");
static_assert(offsetof(WGPURequestAdapterCallbackInfo, mode) == 8, "offset of WGPURequestAdapterCallbackInfo::mode");
static_assert(offsetof(WGPURequestAdapterCallbackInfo, callback) == 16, "offset of WGPURequestAdapterCallbackInfo::callback");
static_assert(offsetof(WGPURequestAdapterCallbackInfo, userdata1) == 24, "offset of WGPURequestAdapterCallbackInfo::userdata1");
static_assert(offsetof(WGPURequestAdapterCallbackInfo, userdata2) == 32, "offset of WGPURequestAdapterCallbackInfo::userdata2");

struct WGPUAdapterInfo {
    WGPUChainedStruct * nextInChain;
    WGPUStringView vendor;
    WGPUStringView architecture;
    WGPUStringView device;
    WGPUStringView description;
    WGPUBackendType backendType;
    WGPUAdapterType adapterType;
    uint32_t vendorID;
    uint32_t deviceID;
    uint32_t subgroupMinSize;
    uint32_t subgroupMaxSize;
};
static_assert(sizeof(WGPUAdapterInfo) == 96, "size of WGPUAdapterInfo");
static_assert(alignof(WGPUAdapterInfo) == 8, "alignment of WGPUAdapterInfo");
static_assert(offsetof(WGPUAdapterInfo, nextInChain) == 0, "offset of WGPUAdapterInfo::nextInChain");
static_assert(offsetof(WGPUAdapterInfo, vendor) == 8, "offset of WGPUAdapterInfo::vendor");
static_assert(offsetof(WGPUAdapterInfo, architecture) == 24, "offset of WGPUAdapterInfo::architecture");
static_assert(offsetof(WGPUAdapterInfo, device) == 40, "offset of WGPUAdapterInfo::device");
static_assert(offsetof(WGPUAdapterInfo, description) == 56, "offset of WGPUAdapterInfo::description");
static_assert(offsetof(WGPUAdapterInfo, backendType) == 72, "offset of WGPUAdapterInfo::backendType");
static_assert(offsetof(WGPUAdapterInfo, adapterType) == 76, "offset of WGPUAdapterInfo::adapterType");
static_assert(offsetof(WGPUAdapterInfo, vendorID) == 80, "offset of WGPUAdapterInfo::vendorID");
static_assert(offsetof(WGPUAdapterInfo, deviceID) == 84, "offset of WGPUAdapterInfo::deviceID");
static_assert(offsetof(WGPUAdapterInfo, subgroupMinSize) == 88, "offset of WGPUAdapterInfo::subgroupMinSize");
static_assert(offsetof(WGPUAdapterInfo, subgroupMaxSize) == 92, "offset of WGPUAdapterInfo::subgroupMaxSize");

struct WGPULimits {
    WGPUChainedStruct * nextInChain;
    uint32_t maxTextureDimension1D;
    uint32_t maxTextureDimension2D;
    uint32_t maxTextureDimension3D;
    uint32_t maxTextureArrayLayers;
    uint32_t maxBindGroups;
    uint32_t maxBindGroupsPlusVertexBuffers;
    uint32_t maxBindingsPerBindGroup;
    uint32_t maxDynamicUniformBuffersPerPipelineLayout;
    uint32_t maxDynamicStorageBuffersPerPipelineLayout;
    uint32_t maxSampledTexturesPerShaderStage;
    uint32_t maxSamplersPerShaderStage;
    uint32_t maxStorageBuffersPerShaderStage;
    uint32_t maxStorageTexturesPerShaderStage;
    uint32_t maxUniformBuffersPerShaderStage;
    uint64_t maxUniformBufferBindingSize;
    uint64_t maxStorageBufferBindingSize;
    uint32_t minUniformBufferOffsetAlignment;
    uint32_t minStorageBufferOffsetAlignment;
    uint32_t maxVertexBuffers;
    uint64_t maxBufferSize;
    uint32_t maxVertexAttributes;
    uint32_t maxVertexBufferArrayStride;
    uint32_t maxInterStageShaderVariables;
    uint32_t maxColorAttachments;
    uint32_t maxColorAttachmentBytesPerSample;
    uint32_t maxComputeWorkgroupStorageSize;
    uint32_t maxComputeInvocationsPerWorkgroup;
    uint32_t maxComputeWorkgroupSizeX;
    uint32_t maxComputeWorkgroupSizeY;
    uint32_t maxComputeWorkgroupSizeZ;
    uint32_t maxComputeWorkgroupsPerDimension;
    uint32_t maxImmediateSize;
};
static_assert(sizeof(WGPULimits) == 152, "size of WGPULimits");
static_assert(alignof(WGPULimits) == 8, "alignment of WGPULimits");
static_assert(offsetof(WGPULimits, nextInChain) == 0, "offset of WGPULimits::nextInChain");
static_assert(offsetof(WGPULimits, maxTextureDimension1D) == 8, "offset of WGPULimits::maxTextureDimension1D");
static_assert(offsetof(WGPULimits, maxTextureDimension2D) == 12, "offset of WGPULimits::maxTextureDimension2D");
static_assert(offsetof(WGPULimits, maxTextureDimension3D) == 16, "offset of WGPULimits::maxTextureDimension3D");
static_assert(offsetof(WGPULimits, maxTextureArrayLayers) == 20, "offset of WGPULimits::maxTextureArrayLayers");
static_assert(offsetof(WGPULimits, maxBindGroups) == 24, "offset of WGPULimits::maxBindGroups");
static_assert(offsetof(WGPULimits, maxBindGroupsPlusVertexBuffers) == 28, "offset of WGPULimits::maxBindGroupsPlusVertexBuffers");
static_assert(offsetof(WGPULimits, maxBindingsPerBindGroup) == 32, "offset of WGPULimits::maxBindingsPerBindGroup");
static_assert(offsetof(WGPULimits, maxDynamicUniformBuffersPerPipelineLayout) == 36, "offset of WGPULimits::maxDynamicUniformBuffersPerPipelineLayout");
static_assert(offsetof(WGPULimits, maxDynamicStorageBuffersPerPipelineLayout) == 40, "offset of WGPULimits::maxDynamicStorageBuffersPerPipelineLayout");
static_assert(offsetof(WGPULimits, maxSampledTexturesPerShaderStage) == 44, "offset of WGPULimits::maxSampledTexturesPerShaderStage");
static_assert(offsetof(WGPULimits, maxSamplersPerShaderStage) == 48, "offset of WGPULimits::maxSamplersPerShaderStage");
static_assert(offsetof(WGPULimits, maxStorageBuffersPerShaderStage) == 52, "offset of WGPULimits::maxStorageBuffersPerShaderStage");
static_assert(offsetof(WGPULimits, maxStorageTexturesPerShaderStage) == 56, "offset of WGPULimits::maxStorageTexturesPerShaderStage");
static_assert(offsetof(WGPULimits, maxUniformBuffersPerShaderStage) == 60, "offset of WGPULimits::maxUniformBuffersPerShaderStage");
static_assert(offsetof(WGPULimits, maxUniformBufferBindingSize) == 64, "offset of WGPULimits::maxUniformBufferBindingSize");
static_assert(offsetof(WGPULimits, maxStorageBufferBindingSize) == 72, "offset of WGPULimits::maxStorageBufferBindingSize");
static_assert(offsetof(WGPULimits, minUniformBufferOffsetAlignment) == 80, "offset of WGPULimits::minUniformBufferOffsetAlignment");
static_assert(offsetof(WGPULimits, minStorageBufferOffsetAlignment) == 84, "offset of WGPULimits::minStorageBufferOffsetAlignment");
static_assert(offsetof(WGPULimits, maxVertexBuffers) == 88, "offset of WGPULimits::maxVertexBuffers");
static_assert(offsetof(WGPULimits, maxBufferSize) == 96, "offset of WGPULimits::maxBufferSize");
static_assert(offsetof(WGPULimits, maxVertexAttributes) == 104, "offset of WGPULimits::maxVertexAttributes");
static_assert(offsetof(WGPULimits, maxVertexBufferArrayStride) == 108, "offset of WGPULimits::maxVertexBufferArrayStride");
static_assert(offsetof(WGPULimits, maxInterStageShaderVariables) == 112, "offset of WGPULimits::maxInterStageShaderVariables");
static_assert(offsetof(WGPULimits, maxColorAttachments) == 116, "offset of WGPULimits::maxColorAttachments");
static_assert(offsetof(WGPULimits, maxColorAttachmentBytesPerSample) == 120, "offset of WGPULimits::maxColorAttachmentBytesPerSample");
static_assert(offsetof(WGPULimits, maxComputeWorkgroupStorageSize) == 124, "offset of WGPULimits::maxComputeWorkgroupStorageSize");
static_assert(offsetof(WGPULimits, maxComputeInvocationsPerWorkgroup) == 128, "offset of WGPULimits::maxComputeInvocationsPerWorkgroup");
static_assert(offsetof(WGPULimits, maxComputeWorkgroupSizeX) == 132, "offset of WGPULimits::maxComputeWorkgroupSizeX");
static_assert(offsetof(WGPULimits, maxComputeWorkgroupSizeY) == 136, "offset of WGPULimits::maxComputeWorkgroupSizeY");
static_assert(offsetof(WGPULimits, maxComputeWorkgroupSizeZ) == 140, "offset of WGPULimits::maxComputeWorkgroupSizeZ");
static_assert(offsetof(WGPULimits, maxComputeWorkgroupsPerDimension) == 144, "offset of WGPULimits::maxComputeWorkgroupsPerDimension");
static_assert(offsetof(WGPULimits, maxImmediateSize) == 148, "offset of WGPULimits::maxImmediateSize");

struct WGPUQueueDescriptor {
    WGPUChainedStruct * nextInChain;
    WGPUStringView label;
};
static_assert(sizeof(WGPUQueueDescriptor) == 24, "size of WGPUQueueDescriptor");
static_assert(alignof(WGPUQueueDescriptor) == 8, "alignment of WGPUQueueDescriptor");
static_assert(offsetof(WGPUQueueDescriptor, nextInChain) == 0, "offset of WGPUQueueDescriptor::nextInChain");
static_assert(offsetof(WGPUQueueDescriptor, label) == 8, "offset of WGPUQueueDescriptor::label");

struct WGPUDeviceLostCallbackInfo {
    WGPUChainedStruct * nextInChain;
    WGPUCallbackMode mode;
    WGPUDeviceLostCallback callback;
    void * userdata1;
    void * userdata2;
};
static_assert(sizeof(WGPUDeviceLostCallbackInfo) == 40, "size of WGPUDeviceLostCallbackInfo");
static_assert(alignof(WGPUDeviceLostCallbackInfo) == 8, "alignment of WGPUDeviceLostCallbackInfo");
static_assert(offsetof(WGPUDeviceLostCallbackInfo, nextInChain) == 0, "offset of WGPUDeviceLostCallbackInfo::nextInChain");
static_assert(offsetof(WGPUDeviceLostCallbackInfo, mode) == 8, "offset of WGPUDeviceLostCallbackInfo::mode");
static_assert(offsetof(WGPUDeviceLostCallbackInfo, callback) == 16, "offset of WGPUDeviceLostCallbackInfo::callback");
static_assert(offsetof(WGPUDeviceLostCallbackInfo, userdata1) == 24, "offset of WGPUDeviceLostCallbackInfo::userdata1");
static_assert(offsetof(WGPUDeviceLostCallbackInfo, userdata2) == 32, "offset of WGPUDeviceLostCallbackInfo::userdata2");

struct WGPUUncapturedErrorCallbackInfo {
    WGPUChainedStruct * nextInChain;
    WGPUUncapturedErrorCallback callback;
    void * userdata1;
    void * userdata2;
};
static_assert(sizeof(WGPUUncapturedErrorCallbackInfo) == 32, "size of WGPUUncapturedErrorCallbackInfo");
static_assert(alignof(WGPUUncapturedErrorCallbackInfo) == 8, "alignment of WGPUUncapturedErrorCallbackInfo");
static_assert(offsetof(WGPUUncapturedErrorCallbackInfo, nextInChain) == 0, "offset of WGPUUncapturedErrorCallbackInfo::nextInChain");
static_assert(offsetof(WGPUUncapturedErrorCallbackInfo, callback) == 8, "offset of WGPUUncapturedErrorCallbackInfo::callback");
static_assert(offsetof(WGPUUncapturedErrorCallbackInfo, userdata1) == 16, "offset of WGPUUncapturedErrorCallbackInfo::userdata1");
static_assert(offsetof(WGPUUncapturedErrorCallbackInfo, userdata2) == 24, "offset of WGPUUncapturedErrorCallbackInfo::userdata2");

struct WGPUDeviceDescriptor {
    WGPUChainedStruct * nextInChain;
    WGPUStringView label;
    size_t requiredFeatureCount;
    WGPUFeatureName const * requiredFeatures;
    WGPULimits const * requiredLimits;
    WGPUQueueDescriptor defaultQueue;
    WGPUDeviceLostCallbackInfo deviceLostCallbackInfo;
    WGPUUncapturedErrorCallbackInfo uncapturedErrorCallbackInfo;
};
static_assert(sizeof(WGPUDeviceDescriptor) == 144, "size of WGPUDeviceDescriptor");
static_assert(alignof(WGPUDeviceDescriptor) == 8, "alignment of WGPUDeviceDescriptor");
static_assert(offsetof(WGPUDeviceDescriptor, nextInChain) == 0, "offset of WGPUDeviceDescriptor::nextInChain");
static_assert(offsetof(WGPUDeviceDescriptor, label) == 8, "offset of WGPUDeviceDescriptor::label");
static_assert(offsetof(WGPUDeviceDescriptor, requiredFeatureCount) == 24, "offset of WGPUDeviceDescriptor::requiredFeatureCount");
static_assert(offsetof(WGPUDeviceDescriptor, requiredFeatures) == 32, "offset of WGPUDeviceDescriptor::requiredFeatures");
static_assert(offsetof(WGPUDeviceDescriptor, requiredLimits) == 40, "offset of WGPUDeviceDescriptor::requiredLimits");
static_assert(offsetof(WGPUDeviceDescriptor, defaultQueue) == 48, "offset of WGPUDeviceDescriptor::defaultQueue");
static_assert(offsetof(WGPUDeviceDescriptor, deviceLostCallbackInfo) == 72, "offset of WGPUDeviceDescriptor::deviceLostCallbackInfo");
static_assert(offsetof(WGPUDeviceDescriptor, uncapturedErrorCallbackInfo) == 112, "offset of WGPUDeviceDescriptor::uncapturedErrorCallbackInfo");

struct WGPURequestDeviceCallbackInfo {
    WGPUChainedStruct * nextInChain;
    WGPUCallbackMode mode;
    WGPURequestDeviceCallback callback;
    void * userdata1;
    void * userdata2;
};
static_assert(sizeof(WGPURequestDeviceCallbackInfo) == 40, "size of WGPURequestDeviceCallbackInfo");
static_assert(alignof(WGPURequestDeviceCallbackInfo) == 8, "alignment of WGPURequestDeviceCallbackInfo");
static_assert(offsetof(WGPURequestDeviceCallbackInfo, nextInChain) == 0, "offset of WGPURequestDeviceCallbackInfo::nextInChain");
static_assert(offsetof(WGPURequestDeviceCallbackInfo, mode) == 8, "offset of WGPURequestDeviceCallbackInfo::mode");
static_assert(offsetof(WGPURequestDeviceCallbackInfo, callback) == 16, "offset of WGPURequestDeviceCallbackInfo::callback");
static_assert(offsetof(WGPURequestDeviceCallbackInfo, userdata1) == 24, "offset of WGPURequestDeviceCallbackInfo::userdata1");
static_assert(offsetof(WGPURequestDeviceCallbackInfo, userdata2) == 32, "offset of WGPURequestDeviceCallbackInfo::userdata2");

struct WGPUBindGroupEntry {
    WGPUChainedStruct * nextInChain;
    uint32_t binding;
    WGPUBuffer buffer;
    uint64_t offset;
    uint64_t size;
    WGPUSampler sampler;
    WGPUTextureView textureView;
};
static_assert(sizeof(WGPUBindGroupEntry) == 56, "size of WGPUBindGroupEntry");
static_assert(alignof(WGPUBindGroupEntry) == 8, "alignment of WGPUBindGroupEntry");
static_assert(offsetof(WGPUBindGroupEntry, nextInChain) == 0, "offset of WGPUBindGroupEntry::nextInChain");
static_assert(offsetof(WGPUBindGroupEntry, binding) == 8, "offset of WGPUBindGroupEntry::binding");
static_assert(offsetof(WGPUBindGroupEntry, buffer) == 16, "offset of WGPUBindGroupEntry::buffer");
static_assert(offsetof(WGPUBindGroupEntry, offset) == 24, "offset of WGPUBindGroupEntry::offset");
static_assert(offsetof(WGPUBindGroupEntry, size) == 32, "offset of WGPUBindGroupEntry::size");
static_assert(offsetof(WGPUBindGroupEntry, sampler) == 40, "offset of WGPUBindGroupEntry::sampler");
static_assert(offsetof(WGPUBindGroupEntry, textureView) == 48, "offset of WGPUBindGroupEntry::textureView");

struct WGPUBindGroupDescriptor {
    WGPUChainedStruct * nextInChain;
    WGPUStringView label;
    WGPUBindGroupLayout layout;
    size_t entryCount;
    WGPUBindGroupEntry const * entries;
};
static_assert(sizeof(WGPUBindGroupDescriptor) == 48, "size of WGPUBindGroupDescriptor");
static_assert(alignof(WGPUBindGroupDescriptor) == 8, "alignment of WGPUBindGroupDescriptor");
static_assert(offsetof(WGPUBindGroupDescriptor, nextInChain) == 0, "offset of WGPUBindGroupDescriptor::nextInChain");
static_assert(offsetof(WGPUBindGroupDescriptor, label) == 8, "offset of WGPUBindGroupDescriptor::label");
static_assert(offsetof(WGPUBindGroupDescriptor, layout) == 24, "offset of WGPUBindGroupDescriptor::layout");
static_assert(offsetof(WGPUBindGroupDescriptor, entryCount) == 32, "offset of WGPUBindGroupDescriptor::entryCount");
static_assert(offsetof(WGPUBindGroupDescriptor, entries) == 40, "offset of WGPUBindGroupDescriptor::entries");

struct WGPUBufferBindingLayout {
    WGPUChainedStruct * nextInChain;
    WGPUBufferBindingType type;
    WGPUBool hasDynamicOffset;
    uint64_t minBindingSize;
};
static_assert(sizeof(WGPUBufferBindingLayout) == 24, "size of WGPUBufferBindingLayout");
static_assert(alignof(WGPUBufferBindingLayout) == 8, "alignment of WGPUBufferBindingLayout");
static_assert(offsetof(WGPUBufferBindingLayout, nextInChain) == 0, "offset of WGPUBufferBindingLayout::nextInChain");
static_assert(offsetof(WGPUBufferBindingLayout, type) == 8, "offset of WGPUBufferBindingLayout::type");
static_assert(offsetof(WGPUBufferBindingLayout, hasDynamicOffset) == 12, "offset of WGPUBufferBindingLayout::hasDynamicOffset");
static_assert(offsetof(WGPUBufferBindingLayout, minBindingSize) == 16, "offset of WGPUBufferBindingLayout::minBindingSize");

struct WGPUSamplerBindingLayout {
    WGPUChainedStruct * nextInChain;
    WGPUSamplerBindingType type;
};
static_assert(sizeof(WGPUSamplerBindingLayout) == 16, "size of WGPUSamplerBindingLayout");
static_assert(alignof(WGPUSamplerBindingLayout) == 8, "alignment of WGPUSamplerBindingLayout");
static_assert(offsetof(WGPUSamplerBindingLayout, nextInChain) == 0, "offset of WGPUSamplerBindingLayout::nextInChain");
static_assert(offsetof(WGPUSamplerBindingLayout, type) == 8, "offset of WGPUSamplerBindingLayout::type");

struct WGPUTextureBindingLayout {
    WGPUChainedStruct * nextInChain;
    WGPUTextureSampleType sampleType;
    WGPUTextureViewDimension viewDimension;
    WGPUBool multisampled;
};
static_assert(sizeof(WGPUTextureBindingLayout) == 24, "size of WGPUTextureBindingLayout");
static_assert(alignof(WGPUTextureBindingLayout) == 8, "alignment of WGPUTextureBindingLayout");
static_assert(offsetof(WGPUTextureBindingLayout, nextInChain) == 0, "offset of WGPUTextureBindingLayout::nextInChain");
static_assert(offsetof(WGPUTextureBindingLayout, sampleType) == 8, "offset of WGPUTextureBindingLayout::sampleType");
static_assert(offsetof(WGPUTextureBindingLayout, viewDimension) == 12, "offset of WGPUTextureBindingLayout::viewDimension");
static_assert(offsetof(WGPUTextureBindingLayout, multisampled) == 16, "offset of WGPUTextureBindingLayout::multisampled");

struct WGPUStorageTextureBindingLayout {
    WGPUChainedStruct * nextInChain;
    WGPUStorageTextureAccess access;
    WGPUTextureFormat format;
    WGPUTextureViewDimension viewDimension;
};
static_assert(sizeof(WGPUStorageTextureBindingLayout) == 24, "size of WGPUStorageTextureBindingLayout");
static_assert(alignof(WGPUStorageTextureBindingLayout) == 8, "alignment of WGPUStorageTextureBindingLayout");
static_assert(offsetof(WGPUStorageTextureBindingLayout, nextInChain) == 0, "offset of WGPUStorageTextureBindingLayout::nextInChain");
static_assert(offsetof(WGPUStorageTextureBindingLayout, access) == 8, "offset of WGPUStorageTextureBindingLayout::access");
static_assert(offsetof(WGPUStorageTextureBindingLayout, format) == 12, "offset of WGPUStorageTextureBindingLayout::format");
static_assert(offsetof(WGPUStorageTextureBindingLayout, viewDimension) == 16, "offset of WGPUStorageTextureBindingLayout::viewDimension");

struct WGPUBindGroupLayoutEntry {
    WGPUChainedStruct * nextInChain;
    uint32_t binding;
    WGPUShaderStage visibility;
    uint32_t bindingArraySize;
    WGPUBufferBindingLayout buffer;
    WGPUSamplerBindingLayout sampler;
    WGPUTextureBindingLayout texture;
    WGPUStorageTextureBindingLayout storageTexture;
};
static_assert(sizeof(WGPUBindGroupLayoutEntry) == 120, "size of WGPUBindGroupLayoutEntry");
static_assert(alignof(WGPUBindGroupLayoutEntry) == 8, "alignment of WGPUBindGroupLayoutEntry");
static_assert(offsetof(WGPUBindGroupLayoutEntry, nextInChain) == 0, "offset of WGPUBindGroupLayoutEntry::nextInChain");
static_assert(offsetof(WGPUBindGroupLayoutEntry, binding) == 8, "offset of WGPUBindGroupLayoutEntry::binding");
static_assert(offsetof(WGPUBindGroupLayoutEntry, visibility) == 16, "offset of WGPUBindGroupLayoutEntry::visibility");
static_assert(offsetof(WGPUBindGroupLayoutEntry, bindingArraySize) == 24, "offset of WGPUBindGroupLayoutEntry::bindingArraySize");
static_assert(offsetof(WGPUBindGroupLayoutEntry, buffer) == 32, "offset of WGPUBindGroupLayoutEntry::buffer");
static_assert(offsetof(WGPUBindGroupLayoutEntry, sampler) == 56, "offset of WGPUBindGroupLayoutEntry::sampler");
static_assert(offsetof(WGPUBindGroupLayoutEntry, texture) == 72, "offset of WGPUBindGroupLayoutEntry::texture");
static_assert(offsetof(WGPUBindGroupLayoutEntry, storageTexture) == 96, "offset of WGPUBindGroupLayoutEntry::storageTexture");

struct WGPUBindGroupLayoutDescriptor {
    WGPUChainedStruct * nextInChain;
    WGPUStringView label;
    size_t entryCount;
    WGPUBindGroupLayoutEntry const * entries;
};
static_assert(sizeof(WGPUBindGroupLayoutDescriptor) == 40, "size of WGPUBindGroupLayoutDescriptor");
static_assert(alignof(WGPUBindGroupLayoutDescriptor) == 8, "alignment of WGPUBindGroupLayoutDescriptor");
static_assert(offsetof(WGPUBindGroupLayoutDescriptor, nextInChain) == 0, "offset of WGPUBindGroupLayoutDescriptor::nextInChain");
static_assert(offsetof(WGPUBindGroupLayoutDescriptor, label) == 8, "offset of WGPUBindGroupLayoutDescriptor::label");
static_assert(offsetof(WGPUBindGroupLayoutDescriptor, entryCount) == 24, "offset of WGPUBindGroupLayoutDescriptor::entryCount");
static_assert(offsetof(WGPUBindGroupLayoutDescriptor, entries) == 32, "offset of WGPUBindGroupLayoutDescriptor::entries");

struct WGPUBufferDescriptor {
    WGPUChainedStruct * nextInChain;
    WGPUStringView label;
    WGPUBufferUsage usage;
    uint64_t size;
    WGPUBool mappedAtCreation;
};
static_assert(sizeof(WGPUBufferDescriptor) == 48, "size of WGPUBufferDescriptor");
static_assert(alignof(WGPUBufferDescriptor) == 8, "alignment of WGPUBufferDescriptor");
static_assert(offsetof(WGPUBufferDescriptor, nextInChain) == 0, "offset of WGPUBufferDescriptor::nextInChain");
static_assert(offsetof(WGPUBufferDescriptor, label) == 8, "offset of WGPUBufferDescriptor::label");
static_assert(offsetof(WGPUBufferDescriptor, usage) == 24, "offset of WGPUBufferDescriptor::usage");
static_assert(offsetof(WGPUBufferDescriptor, size) == 32, "offset of WGPUBufferDescriptor::size");
static_assert(offsetof(WGPUBufferDescriptor, mappedAtCreation) == 40, "offset of WGPUBufferDescriptor::mappedAtCreation");

struct WGPUCommandEncoderDescriptor {
    WGPUChainedStruct * nextInChain;
    WGPUStringView label;
};
static_assert(sizeof(WGPUCommandEncoderDescriptor) == 24, "size of WGPUCommandEncoderDescriptor");
static_assert(alignof(WGPUCommandEncoderDescriptor) == 8, "alignment of WGPUCommandEncoderDescriptor");
static_assert(offsetof(WGPUCommandEncoderDescriptor, nextInChain) == 0, "offset of WGPUCommandEncoderDescriptor::nextInChain");
static_assert(offsetof(WGPUCommandEncoderDescriptor, label) == 8, "offset of WGPUCommandEncoderDescriptor::label");

struct WGPUPipelineLayoutDescriptor {
    WGPUChainedStruct * nextInChain;
    WGPUStringView label;
    size_t bindGroupLayoutCount;
    WGPUBindGroupLayout const * bindGroupLayouts;
    uint32_t immediateSize;
};
static_assert(sizeof(WGPUPipelineLayoutDescriptor) == 48, "size of WGPUPipelineLayoutDescriptor");
static_assert(alignof(WGPUPipelineLayoutDescriptor) == 8, "alignment of WGPUPipelineLayoutDescriptor");
static_assert(offsetof(WGPUPipelineLayoutDescriptor, nextInChain) == 0, "offset of WGPUPipelineLayoutDescriptor::nextInChain");
static_assert(offsetof(WGPUPipelineLayoutDescriptor, label) == 8, "offset of WGPUPipelineLayoutDescriptor::label");
static_assert(offsetof(WGPUPipelineLayoutDescriptor, bindGroupLayoutCount) == 24, "offset of WGPUPipelineLayoutDescriptor::bindGroupLayoutCount");
static_assert(offsetof(WGPUPipelineLayoutDescriptor, bindGroupLayouts) == 32, "offset of WGPUPipelineLayoutDescriptor::bindGroupLayouts");
static_assert(offsetof(WGPUPipelineLayoutDescriptor, immediateSize) == 40, "offset of WGPUPipelineLayoutDescriptor::immediateSize");

struct WGPUConstantEntry {
    WGPUChainedStruct * nextInChain;
    WGPUStringView key;
    double value;
};
static_assert(sizeof(WGPUConstantEntry) == 32, "size of WGPUConstantEntry");
static_assert(alignof(WGPUConstantEntry) == 8, "alignment of WGPUConstantEntry");
static_assert(offsetof(WGPUConstantEntry, nextInChain) == 0, "offset of WGPUConstantEntry::nextInChain");
static_assert(offsetof(WGPUConstantEntry, key) == 8, "offset of WGPUConstantEntry::key");
static_assert(offsetof(WGPUConstantEntry, value) == 24, "offset of WGPUConstantEntry::value");

struct WGPUComputeState {
    WGPUChainedStruct * nextInChain;
    WGPUShaderModule module;
    WGPUStringView entryPoint;
    size_t constantCount;
    WGPUConstantEntry const * constants;
};
static_assert(sizeof(WGPUComputeState) == 48, "size of WGPUComputeState");
static_assert(alignof(WGPUComputeState) == 8, "alignment of WGPUComputeState");
static_assert(offsetof(WGPUComputeState, nextInChain) == 0, "offset of WGPUComputeState::nextInChain");
static_assert(offsetof(WGPUComputeState, module) == 8, "offset of WGPUComputeState::module");
static_assert(offsetof(WGPUComputeState, entryPoint) == 16, "offset of WGPUComputeState::entryPoint");
static_assert(offsetof(WGPUComputeState, constantCount) == 32, "offset of WGPUComputeState::constantCount");
static_assert(offsetof(WGPUComputeState, constants) == 40, "offset of WGPUComputeState::constants");

struct WGPUComputePipelineDescriptor {
    WGPUChainedStruct * nextInChain;
    WGPUStringView label;
    WGPUPipelineLayout layout;
    WGPUComputeState compute;
};
static_assert(sizeof(WGPUComputePipelineDescriptor) == 80, "size of WGPUComputePipelineDescriptor");
static_assert(alignof(WGPUComputePipelineDescriptor) == 8, "alignment of WGPUComputePipelineDescriptor");
static_assert(offsetof(WGPUComputePipelineDescriptor, nextInChain) == 0, "offset of WGPUComputePipelineDescriptor::nextInChain");
static_assert(offsetof(WGPUComputePipelineDescriptor, label) == 8, "offset of WGPUComputePipelineDescriptor::label");
static_assert(offsetof(WGPUComputePipelineDescriptor, layout) == 24, "offset of WGPUComputePipelineDescriptor::layout");
static_assert(offsetof(WGPUComputePipelineDescriptor, compute) == 32, "offset of WGPUComputePipelineDescriptor::compute");

struct WGPUVertexAttribute {
    WGPUChainedStruct * nextInChain;
    WGPUVertexFormat format;
    uint64_t offset;
    uint32_t shaderLocation;
};
static_assert(sizeof(WGPUVertexAttribute) == 32, "size of WGPUVertexAttribute");
static_assert(alignof(WGPUVertexAttribute) == 8, "alignment of WGPUVertexAttribute");
static_assert(offsetof(WGPUVertexAttribute, nextInChain) == 0, "offset of WGPUVertexAttribute::nextInChain");
static_assert(offsetof(WGPUVertexAttribute, format) == 8, "offset of WGPUVertexAttribute::format");
static_assert(offsetof(WGPUVertexAttribute, offset) == 16, "offset of WGPUVertexAttribute::offset");
static_assert(offsetof(WGPUVertexAttribute, shaderLocation) == 24, "offset of WGPUVertexAttribute::shaderLocation");

struct WGPUVertexBufferLayout {
    WGPUChainedStruct * nextInChain;
    WGPUVertexStepMode stepMode;
    uint64_t arrayStride;
    size_t attributeCount;
    WGPUVertexAttribute const * attributes;
};
static_assert(sizeof(WGPUVertexBufferLayout) == 40, "size of WGPUVertexBufferLayout");
static_assert(alignof(WGPUVertexBufferLayout) == 8, "alignment of WGPUVertexBufferLayout");
static_assert(offsetof(WGPUVertexBufferLayout, nextInChain) == 0, "offset of WGPUVertexBufferLayout::nextInChain");
static_assert(offsetof(WGPUVertexBufferLayout, stepMode) == 8, "offset of WGPUVertexBufferLayout::stepMode");
static_assert(offsetof(WGPUVertexBufferLayout, arrayStride) == 16, "offset of WGPUVertexBufferLayout::arrayStride");
static_assert(offsetof(WGPUVertexBufferLayout, attributeCount) == 24, "offset of WGPUVertexBufferLayout::attributeCount");
static_assert(offsetof(WGPUVertexBufferLayout, attributes) == 32, "offset of WGPUVertexBufferLayout::attributes");

struct WGPUVertexState {
    WGPUChainedStruct * nextInChain;
    WGPUShaderModule module;
    WGPUStringView entryPoint;
    size_t constantCount;
    WGPUConstantEntry const * constants;
    size_t bufferCount;
    WGPUVertexBufferLayout const * buffers;
};
static_assert(sizeof(WGPUVertexState) == 64, "size of WGPUVertexState");
static_assert(alignof(WGPUVertexState) == 8, "alignment of WGPUVertexState");
static_assert(offsetof(WGPUVertexState, nextInChain) == 0, "offset of WGPUVertexState::nextInChain");
static_assert(offsetof(WGPUVertexState, module) == 8, "offset of WGPUVertexState::module");
static_assert(offsetof(WGPUVertexState, entryPoint) == 16, "offset of WGPUVertexState::entryPoint");
static_assert(offsetof(WGPUVertexState, constantCount) == 32, "offset of WGPUVertexState::constantCount");
static_assert(offsetof(WGPUVertexState, constants) == 40, "offset of WGPUVertexState::constants");
static_assert(offsetof(WGPUVertexState, bufferCount) == 48, "offset of WGPUVertexState::bufferCount");
static_assert(offsetof(WGPUVertexState, buffers) == 56, "offset of WGPUVertexState::buffers");

struct WGPUPrimitiveState {
    WGPUChainedStruct * nextInChain;
    WGPUPrimitiveTopology topology;
    WGPUIndexFormat stripIndexFormat;
    WGPUFrontFace frontFace;
    WGPUCullMode cullMode;
    WGPUBool unclippedDepth;
};
static_assert(sizeof(WGPUPrimitiveState) == 32, "size of WGPUPrimitiveState");
static_assert(alignof(WGPUPrimitiveState) == 8, "alignment of WGPUPrimitiveState");
static_assert(offsetof(WGPUPrimitiveState, nextInChain) == 0, "offset of WGPUPrimitiveState::nextInChain");
static_assert(offsetof(WGPUPrimitiveState, topology) == 8, "offset of WGPUPrimitiveState::topology");
static_assert(offsetof(WGPUPrimitiveState, stripIndexFormat) == 12, "offset of WGPUPrimitiveState::stripIndexFormat");
static_assert(offsetof(WGPUPrimitiveState, frontFace) == 16, "offset of WGPUPrimitiveState::frontFace");
static_assert(offsetof(WGPUPrimitiveState, cullMode) == 20, "offset of WGPUPrimitiveState::cullMode");
static_assert(offsetof(WGPUPrimitiveState, unclippedDepth) == 24, "offset of WGPUPrimitiveState::unclippedDepth");

struct WGPUStencilFaceState {
    WGPUCompareFunction compare;
    WGPUStencilOperation failOp;
    WGPUStencilOperation depthFailOp;
    WGPUStencilOperation passOp;
};
static_assert(sizeof(WGPUStencilFaceState) == 16, "size of WGPUStencilFaceState");
static_assert(alignof(WGPUStencilFaceState) == 4, "alignment of WGPUStencilFaceState");
static_assert(offsetof(WGPUStencilFaceState, compare) == 0, "offset of WGPUStencilFaceState::compare");
static_assert(offsetof(WGPUStencilFaceState, failOp) == 4, "offset of WGPUStencilFaceState::failOp");
static_assert(offsetof(WGPUStencilFaceState, depthFailOp) == 8, "offset of WGPUStencilFaceState::depthFailOp");
static_assert(offsetof(WGPUStencilFaceState, passOp) == 12, "offset of WGPUStencilFaceState::passOp");

struct WGPUDepthStencilState {
    WGPUChainedStruct * nextInChain;
    WGPUTextureFormat format;
    WGPUOptionalBool depthWriteEnabled;
    WGPUCompareFunction depthCompare;
    WGPUStencilFaceState stencilFront;
    WGPUStencilFaceState stencilBack;
    uint32_t stencilReadMask;
    uint32_t stencilWriteMask;
    int32_t depthBias;
    float depthBiasSlopeScale;
    float depthBiasClamp;
};
static_assert(sizeof(WGPUDepthStencilState) == 72, "size of WGPUDepthStencilState");
static_assert(alignof(WGPUDepthStencilState) == 8, "alignment of WGPUDepthStencilState");
static_assert(offsetof(WGPUDepthStencilState, nextInChain) == 0, "offset of WGPUDepthStencilState::nextInChain");
static_assert(offsetof(WGPUDepthStencilState, format) == 8, "offset of WGPUDepthStencilState::format");
static_assert(offsetof(WGPUDepthStencilState, depthWriteEnabled) == 12, "offset of WGPUDepthStencilState::depthWriteEnabled");
static_assert(offsetof(WGPUDepthStencilState, depthCompare) == 16, "offset of WGPUDepthStencilState::depthCompare");
static_assert(offsetof(WGPUDepthStencilState, stencilFront) == 20, "offset of WGPUDepthStencilState::stencilFront");
static_assert(offsetof(WGPUDepthStencilState, stencilBack) == 36, "offset of WGPUDepthStencilState::stencilBack");
static_assert(offsetof(WGPUDepthStencilState, stencilReadMask) == 52, "offset of WGPUDepthStencilState::stencilReadMask");
static_assert(offsetof(WGPUDepthStencilState, stencilWriteMask) == 56, "offset of WGPUDepthStencilState::stencilWriteMask");
static_assert(offsetof(WGPUDepthStencilState, depthBias) == 60, "offset of WGPUDepthStencilState::depthBias");
static_assert(offsetof(WGPUDepthStencilState, depthBiasSlopeScale) == 64, "offset of WGPUDepthStencilState::depthBiasSlopeScale");
static_assert(offsetof(WGPUDepthStencilState, depthBiasClamp) == 68, "offset of WGPUDepthStencilState::depthBiasClamp");

struct WGPUMultisampleState {
    WGPUChainedStruct * nextInChain;
    uint32_t count;
    uint32_t mask;
    WGPUBool alphaToCoverageEnabled;
};
static_assert(sizeof(WGPUMultisampleState) == 24, "size of WGPUMultisampleState");
static_assert(alignof(WGPUMultisampleState) == 8, "alignment of WGPUMultisampleState");
static_assert(offsetof(WGPUMultisampleState, nextInChain) == 0, "offset of WGPUMultisampleState::nextInChain");
static_assert(offsetof(WGPUMultisampleState, count) == 8, "offset of WGPUMultisampleState::count");
static_assert(offsetof(WGPUMultisampleState, mask) == 12, "offset of WGPUMultisampleState::mask");
static_assert(offsetof(WGPUMultisampleState, alphaToCoverageEnabled) == 16, "offset of WGPUMultisampleState::alphaToCoverageEnabled");

struct WGPUBlendComponent {
    WGPUBlendOperation operation;
    WGPUBlendFactor srcFactor;
    WGPUBlendFactor dstFactor;
};
static_assert(sizeof(WGPUBlendComponent) == 12, "size of WGPUBlendComponent");
static_assert(alignof(WGPUBlendComponent) == 4, "alignment of WGPUBlendComponent");
static_assert(offsetof(WGPUBlendComponent, operation) == 0, "offset of WGPUBlendComponent::operation");
static_assert(offsetof(WGPUBlendComponent, srcFactor) == 4, "offset of WGPUBlendComponent::srcFactor");
static_assert(offsetof(WGPUBlendComponent, dstFactor) == 8, "offset of WGPUBlendComponent::dstFactor");

struct WGPUBlendState {
    WGPUBlendComponent color;
    WGPUBlendComponent alpha;
};
static_assert(sizeof(WGPUBlendState) == 24, "size of WGPUBlendState");
static_assert(alignof(WGPUBlendState) == 4, "alignment of WGPUBlendState");
static_assert(offsetof(WGPUBlendState, color) == 0, "offset of WGPUBlendState::color");
static_assert(offsetof(WGPUBlendState, alpha) == 12, "offset of WGPUBlendState::alpha");

struct WGPUColorTargetState {
    WGPUChainedStruct * nextInChain;
    WGPUTextureFormat format;
    WGPUBlendState const * blend;
    WGPUColorWriteMask writeMask;
};
static_assert(sizeof(WGPUColorTargetState) == 32, "size of WGPUColorTargetState");
static_assert(alignof(WGPUColorTargetState) == 8, "alignment of WGPUColorTargetState");
static_assert(offsetof(WGPUColorTargetState, nextInChain) == 0, "offset of WGPUColorTargetState::nextInChain");
static_assert(offsetof(WGPUColorTargetState, format) == 8, "offset of WGPUColorTargetState::format");
static_assert(offsetof(WGPUColorTargetState, blend) == 16, "offset of WGPUColorTargetState::blend");
static_assert(offsetof(WGPUColorTargetState, writeMask) == 24, "offset of WGPUColorTargetState::writeMask");

struct WGPUFragmentState {
    WGPUChainedStruct * nextInChain;
    WGPUShaderModule module;
    WGPUStringView entryPoint;
    size_t constantCount;
    WGPUConstantEntry const * constants;
    size_t targetCount;
    WGPUColorTargetState const * targets;
};
static_assert(sizeof(WGPUFragmentState) == 64, "size of WGPUFragmentState");
static_assert(alignof(WGPUFragmentState) == 8, "alignment of WGPUFragmentState");
static_assert(offsetof(WGPUFragmentState, nextInChain) == 0, "offset of WGPUFragmentState::nextInChain");
static_assert(offsetof(WGPUFragmentState, module) == 8, "offset of WGPUFragmentState::module");
static_assert(offsetof(WGPUFragmentState, entryPoint) == 16, "offset of WGPUFragmentState::entryPoint");
static_assert(offsetof(WGPUFragmentState, constantCount) == 32, "offset of WGPUFragmentState::constantCount");
static_assert(offsetof(WGPUFragmentState, constants) == 40, "offset of WGPUFragmentState::constants");
static_assert(offsetof(WGPUFragmentState, targetCount) == 48, "offset of WGPUFragmentState::targetCount");
static_assert(offsetof(WGPUFragmentState, targets) == 56, "offset of WGPUFragmentState::targets");

struct WGPURenderPipelineDescriptor {
    WGPUChainedStruct * nextInChain;
    WGPUStringView label;
    WGPUPipelineLayout layout;
    WGPUVertexState vertex;
    WGPUPrimitiveState primitive;
    WGPUDepthStencilState const * depthStencil;
    WGPUMultisampleState multisample;
    WGPUFragmentState const * fragment;
};
static_assert(sizeof(WGPURenderPipelineDescriptor) == 168, "size of WGPURenderPipelineDescriptor");
static_assert(alignof(WGPURenderPipelineDescriptor) == 8, "alignment of WGPURenderPipelineDescriptor");
static_assert(offsetof(WGPURenderPipelineDescriptor, nextInChain) == 0, "offset of WGPURenderPipelineDescriptor::nextInChain");
static_assert(offsetof(WGPURenderPipelineDescriptor, label) == 8, "offset of WGPURenderPipelineDescriptor::label");
static_assert(offsetof(WGPURenderPipelineDescriptor, layout) == 24, "offset of WGPURenderPipelineDescriptor::layout");
static_assert(offsetof(WGPURenderPipelineDescriptor, vertex) == 32, "offset of WGPURenderPipelineDescriptor::vertex");
static_assert(offsetof(WGPURenderPipelineDescriptor, primitive) == 96, "offset of WGPURenderPipelineDescriptor::primitive");
static_assert(offsetof(WGPURenderPipelineDescriptor, depthStencil) == 128, "offset of WGPURenderPipelineDescriptor::depthStencil");
static_assert(offsetof(WGPURenderPipelineDescriptor, multisample) == 136, "offset of WGPURenderPipelineDescriptor::multisample");
static_assert(offsetof(WGPURenderPipelineDescriptor, fragment) == 160, "offset of WGPURenderPipelineDescriptor::fragment");

struct WGPUSamplerDescriptor {
    WGPUChainedStruct * nextInChain;
    WGPUStringView label;
    WGPUAddressMode addressModeU;
    WGPUAddressMode addressModeV;
    WGPUAddressMode addressModeW;
    WGPUFilterMode magFilter;
    WGPUFilterMode minFilter;
    WGPUMipmapFilterMode mipmapFilter;
    float lodMinClamp;
    float lodMaxClamp;
    WGPUCompareFunction compare;
    uint16_t maxAnisotropy;
};
static_assert(sizeof(WGPUSamplerDescriptor) == 64, "size of WGPUSamplerDescriptor");
static_assert(alignof(WGPUSamplerDescriptor) == 8, "alignment of WGPUSamplerDescriptor");
static_assert(offsetof(WGPUSamplerDescriptor, nextInChain) == 0, "offset of WGPUSamplerDescriptor::nextInChain");
static_assert(offsetof(WGPUSamplerDescriptor, label) == 8, "offset of WGPUSamplerDescriptor::label");
static_assert(offsetof(WGPUSamplerDescriptor, addressModeU) == 24, "offset of WGPUSamplerDescriptor::addressModeU");
static_assert(offsetof(WGPUSamplerDescriptor, addressModeV) == 28, "offset of WGPUSamplerDescriptor::addressModeV");
static_assert(offsetof(WGPUSamplerDescriptor, addressModeW) == 32, "offset of WGPUSamplerDescriptor::addressModeW");
static_assert(offsetof(WGPUSamplerDescriptor, magFilter) == 36, "offset of WGPUSamplerDescriptor::magFilter");
static_assert(offsetof(WGPUSamplerDescriptor, minFilter) == 40, "offset of WGPUSamplerDescriptor::minFilter");
static_assert(offsetof(WGPUSamplerDescriptor, mipmapFilter) == 44, "offset of WGPUSamplerDescriptor::mipmapFilter");
static_assert(offsetof(WGPUSamplerDescriptor, lodMinClamp) == 48, "offset of WGPUSamplerDescriptor::lodMinClamp");
static_assert(offsetof(WGPUSamplerDescriptor, lodMaxClamp) == 52, "offset of WGPUSamplerDescriptor::lodMaxClamp");
static_assert(offsetof(WGPUSamplerDescriptor, compare) == 56, "offset of WGPUSamplerDescriptor::compare");
static_assert(offsetof(WGPUSamplerDescriptor, maxAnisotropy) == 60, "offset of WGPUSamplerDescriptor::maxAnisotropy");

struct WGPUShaderModuleDescriptor {
    WGPUChainedStruct * nextInChain;
    WGPUStringView label;
};
static_assert(sizeof(WGPUShaderModuleDescriptor) == 24, "size of WGPUShaderModuleDescriptor");
static_assert(alignof(WGPUShaderModuleDescriptor) == 8, "alignment of WGPUShaderModuleDescriptor");
static_assert(offsetof(WGPUShaderModuleDescriptor, nextInChain) == 0, "offset of WGPUShaderModuleDescriptor::nextInChain");
static_assert(offsetof(WGPUShaderModuleDescriptor, label) == 8, "offset of WGPUShaderModuleDescriptor::label");

struct WGPUExtent3D {
    uint32_t width;
    uint32_t height;
    uint32_t depthOrArrayLayers;
};
static_assert(sizeof(WGPUExtent3D) == 12, "size of WGPUExtent3D");
static_assert(alignof(WGPUExtent3D) == 4, "alignment of WGPUExtent3D");
static_assert(offsetof(WGPUExtent3D, width) == 0, "offset of WGPUExtent3D::width");
static_assert(offsetof(WGPUExtent3D, height) == 4, "offset of WGPUExtent3D::height");
static_assert(offsetof(WGPUExtent3D, depthOrArrayLayers) == 8, "offset of WGPUExtent3D::depthOrArrayLayers");

struct WGPUTextureDescriptor {
    WGPUChainedStruct * nextInChain;
    WGPUStringView label;
    WGPUTextureUsage usage;
    WGPUTextureDimension dimension;
    WGPUExtent3D size;
    WGPUTextureFormat format;
    uint32_t mipLevelCount;
    uint32_t sampleCount;
    size_t viewFormatCount;
    WGPUTextureFormat const * viewFormats;
};
static_assert(sizeof(WGPUTextureDescriptor) == 80, "size of WGPUTextureDescriptor");
static_assert(alignof(WGPUTextureDescriptor) == 8, "alignment of WGPUTextureDescriptor");
static_assert(offsetof(WGPUTextureDescriptor, nextInChain) == 0, "offset of WGPUTextureDescriptor::nextInChain");
static_assert(offsetof(WGPUTextureDescriptor, label) == 8, "offset of WGPUTextureDescriptor::label");
static_assert(offsetof(WGPUTextureDescriptor, usage) == 24, "offset of WGPUTextureDescriptor::usage");
static_assert(offsetof(WGPUTextureDescriptor, dimension) == 32, "offset of WGPUTextureDescriptor::dimension");
static_assert(offsetof(WGPUTextureDescriptor, size) == 36, "offset of WGPUTextureDescriptor::size");
static_assert(offsetof(WGPUTextureDescriptor, format) == 48, "offset of WGPUTextureDescriptor::format");
static_assert(offsetof(WGPUTextureDescriptor, mipLevelCount) == 52, "offset of WGPUTextureDescriptor::mipLevelCount");
static_assert(offsetof(WGPUTextureDescriptor, sampleCount) == 56, "offset of WGPUTextureDescriptor::sampleCount");
static_assert(offsetof(WGPUTextureDescriptor, viewFormatCount) == 64, "offset of WGPUTextureDescriptor::viewFormatCount");
static_assert(offsetof(WGPUTextureDescriptor, viewFormats) == 72, "offset of WGPUTextureDescriptor::viewFormats");

struct WGPUPopErrorScopeCallbackInfo {
    WGPUChainedStruct * nextInChain;
    WGPUCallbackMode mode;
    WGPUPopErrorScopeCallback callback;
    void * userdata1;
    void * userdata2;
};
static_assert(sizeof(WGPUPopErrorScopeCallbackInfo) == 40, "size of WGPUPopErrorScopeCallbackInfo");
static_assert(alignof(WGPUPopErrorScopeCallbackInfo) == 8, "alignment of WGPUPopErrorScopeCallbackInfo");
static_assert(offsetof(WGPUPopErrorScopeCallbackInfo, nextInChain) == 0, "offset of WGPUPopErrorScopeCallbackInfo::nextInChain");
static_assert(offsetof(WGPUPopErrorScopeCallbackInfo, mode) == 8, "offset of WGPUPopErrorScopeCallbackInfo::mode");
static_assert(offsetof(WGPUPopErrorScopeCallbackInfo, callback) == 16, "offset of WGPUPopErrorScopeCallbackInfo::callback");
static_assert(offsetof(WGPUPopErrorScopeCallbackInfo, userdata1) == 24, "offset of WGPUPopErrorScopeCallbackInfo::userdata1");
static_assert(offsetof(WGPUPopErrorScopeCallbackInfo, userdata2) == 32, "offset of WGPUPopErrorScopeCallbackInfo::userdata2");

struct WGPUOrigin3D {
    uint32_t x;
    uint32_t y;
    uint32_t z;
};
static_assert(sizeof(WGPUOrigin3D) == 12, "size of WGPUOrigin3D");
static_assert(alignof(WGPUOrigin3D) == 4, "alignment of WGPUOrigin3D");
static_assert(offsetof(WGPUOrigin3D, x) == 0, "offset of WGPUOrigin3D::x");
static_assert(offsetof(WGPUOrigin3D, y) == 4, "offset of WGPUOrigin3D::y");
static_assert(offsetof(WGPUOrigin3D, z) == 8, "offset of WGPUOrigin3D::z");

struct WGPUTexelCopyTextureInfo {
    WGPUTexture texture;
    uint32_t mipLevel;
    WGPUOrigin3D origin;
    WGPUTextureAspect aspect;
};
static_assert(sizeof(WGPUTexelCopyTextureInfo) == 32, "size of WGPUTexelCopyTextureInfo");
static_assert(alignof(WGPUTexelCopyTextureInfo) == 8, "alignment of WGPUTexelCopyTextureInfo");
static_assert(offsetof(WGPUTexelCopyTextureInfo, texture) == 0, "offset of WGPUTexelCopyTextureInfo::texture");
static_assert(offsetof(WGPUTexelCopyTextureInfo, mipLevel) == 8, "offset of WGPUTexelCopyTextureInfo::mipLevel");
static_assert(offsetof(WGPUTexelCopyTextureInfo, origin) == 12, "offset of WGPUTexelCopyTextureInfo::origin");
static_assert(offsetof(WGPUTexelCopyTextureInfo, aspect) == 24, "offset of WGPUTexelCopyTextureInfo::aspect");

struct WGPUTexelCopyBufferLayout {
    uint64_t offset;
    uint32_t bytesPerRow;
    uint32_t rowsPerImage;
};
static_assert(sizeof(WGPUTexelCopyBufferLayout) == 16, "size of WGPUTexelCopyBufferLayout");
static_assert(alignof(WGPUTexelCopyBufferLayout) == 8, "alignment of WGPUTexelCopyBufferLayout");
static_assert(offsetof(WGPUTexelCopyBufferLayout, offset) == 0, "offset of WGPUTexelCopyBufferLayout::offset");
static_assert(offsetof(WGPUTexelCopyBufferLayout, bytesPerRow) == 8, "offset of WGPUTexelCopyBufferLayout::bytesPerRow");
static_assert(offsetof(WGPUTexelCopyBufferLayout, rowsPerImage) == 12, "offset of WGPUTexelCopyBufferLayout::rowsPerImage");

struct WGPUQueueWorkDoneCallbackInfo {
    WGPUChainedStruct * nextInChain;
    WGPUCallbackMode mode;
    WGPUQueueWorkDoneCallback callback;
    void * userdata1;
    void * userdata2;
};
static_assert(sizeof(WGPUQueueWorkDoneCallbackInfo) == 40, "size of WGPUQueueWorkDoneCallbackInfo");
static_assert(alignof(WGPUQueueWorkDoneCallbackInfo) == 8, "alignment of WGPUQueueWorkDoneCallbackInfo");
static_assert(offsetof(WGPUQueueWorkDoneCallbackInfo, nextInChain) == 0, "offset of WGPUQueueWorkDoneCallbackInfo::nextInChain");
static_assert(offsetof(WGPUQueueWorkDoneCallbackInfo, mode) == 8, "offset of WGPUQueueWorkDoneCallbackInfo::mode");
static_assert(offsetof(WGPUQueueWorkDoneCallbackInfo, callback) == 16, "offset of WGPUQueueWorkDoneCallbackInfo::callback");
static_assert(offsetof(WGPUQueueWorkDoneCallbackInfo, userdata1) == 24, "offset of WGPUQueueWorkDoneCallbackInfo::userdata1");
static_assert(offsetof(WGPUQueueWorkDoneCallbackInfo, userdata2) == 32, "offset of WGPUQueueWorkDoneCallbackInfo::userdata2");

struct WGPUBufferMapCallbackInfo {
    WGPUChainedStruct * nextInChain;
    WGPUCallbackMode mode;
    WGPUBufferMapCallback callback;
    void * userdata1;
    void * userdata2;
};
static_assert(sizeof(WGPUBufferMapCallbackInfo) == 40, "size of WGPUBufferMapCallbackInfo");
static_assert(alignof(WGPUBufferMapCallbackInfo) == 8, "alignment of WGPUBufferMapCallbackInfo");
static_assert(offsetof(WGPUBufferMapCallbackInfo, nextInChain) == 0, "offset of WGPUBufferMapCallbackInfo::nextInChain");
static_assert(offsetof(WGPUBufferMapCallbackInfo, mode) == 8, "offset of WGPUBufferMapCallbackInfo::mode");
static_assert(offsetof(WGPUBufferMapCallbackInfo, callback) == 16, "offset of WGPUBufferMapCallbackInfo::callback");
static_assert(offsetof(WGPUBufferMapCallbackInfo, userdata1) == 24, "offset of WGPUBufferMapCallbackInfo::userdata1");
static_assert(offsetof(WGPUBufferMapCallbackInfo, userdata2) == 32, "offset of WGPUBufferMapCallbackInfo::userdata2");

struct WGPUTextureViewDescriptor {
    WGPUChainedStruct * nextInChain;
    WGPUStringView label;
    WGPUTextureFormat format;
    WGPUTextureViewDimension dimension;
    uint32_t baseMipLevel;
    uint32_t mipLevelCount;
    uint32_t baseArrayLayer;
    uint32_t arrayLayerCount;
    WGPUTextureAspect aspect;
    WGPUTextureUsage usage;
};
static_assert(sizeof(WGPUTextureViewDescriptor) == 64, "size of WGPUTextureViewDescriptor");
static_assert(alignof(WGPUTextureViewDescriptor) == 8, "alignment of WGPUTextureViewDescriptor");
static_assert(offsetof(WGPUTextureViewDescriptor, nextInChain) == 0, "offset of WGPUTextureViewDescriptor::nextInChain");
static_assert(offsetof(WGPUTextureViewDescriptor, label) == 8, "offset of WGPUTextureViewDescriptor::label");
static_assert(offsetof(WGPUTextureViewDescriptor, format) == 24, "offset of WGPUTextureViewDescriptor::format");
static_assert(offsetof(WGPUTextureViewDescriptor, dimension) == 28, "offset of WGPUTextureViewDescriptor::dimension");
static_assert(offsetof(WGPUTextureViewDescriptor, baseMipLevel) == 32, "offset of WGPUTextureViewDescriptor::baseMipLevel");
static_assert(offsetof(WGPUTextureViewDescriptor, mipLevelCount) == 36, "offset of WGPUTextureViewDescriptor::mipLevelCount");
static_assert(offsetof(WGPUTextureViewDescriptor, baseArrayLayer) == 40, "offset of WGPUTextureViewDescriptor::baseArrayLayer");
static_assert(offsetof(WGPUTextureViewDescriptor, arrayLayerCount) == 44, "offset of WGPUTextureViewDescriptor::arrayLayerCount");
static_assert(offsetof(WGPUTextureViewDescriptor, aspect) == 48, "offset of WGPUTextureViewDescriptor::aspect");
static_assert(offsetof(WGPUTextureViewDescriptor, usage) == 56, "offset of WGPUTextureViewDescriptor::usage");

struct WGPUCompilationMessage {
    WGPUChainedStruct * nextInChain;
    WGPUStringView message;
    WGPUCompilationMessageType type;
    uint64_t lineNum;
    uint64_t linePos;
    uint64_t offset;
    uint64_t length;
};
static_assert(sizeof(WGPUCompilationMessage) == 64, "size of WGPUCompilationMessage");
static_assert(alignof(WGPUCompilationMessage) == 8, "alignment of WGPUCompilationMessage");
static_assert(offsetof(WGPUCompilationMessage, nextInChain) == 0, "offset of WGPUCompilationMessage::nextInChain");
static_assert(offsetof(WGPUCompilationMessage, message) == 8, "offset of WGPUCompilationMessage::message");
static_assert(offsetof(WGPUCompilationMessage, type) == 24, "offset of WGPUCompilationMessage::type");
static_assert(offsetof(WGPUCompilationMessage, lineNum) == 32, "offset of WGPUCompilationMessage::lineNum");
static_assert(offsetof(WGPUCompilationMessage, linePos) == 40, "offset of WGPUCompilationMessage::linePos");
static_assert(offsetof(WGPUCompilationMessage, offset) == 48, "offset of WGPUCompilationMessage::offset");
static_assert(offsetof(WGPUCompilationMessage, length) == 56, "offset of WGPUCompilationMessage::length");

struct WGPUCompilationInfo {
    WGPUChainedStruct * nextInChain;
    size_t messageCount;
    WGPUCompilationMessage const * messages;
};
static_assert(sizeof(WGPUCompilationInfo) == 24, "size of WGPUCompilationInfo");
static_assert(alignof(WGPUCompilationInfo) == 8, "alignment of WGPUCompilationInfo");
static_assert(offsetof(WGPUCompilationInfo, nextInChain) == 0, "offset of WGPUCompilationInfo::nextInChain");
static_assert(offsetof(WGPUCompilationInfo, messageCount) == 8, "offset of WGPUCompilationInfo::messageCount");
static_assert(offsetof(WGPUCompilationInfo, messages) == 16, "offset of WGPUCompilationInfo::messages");

struct WGPUCompilationInfoCallbackInfo {
    WGPUChainedStruct * nextInChain;
    WGPUCallbackMode mode;
    WGPUCompilationInfoCallback callback;
    void * userdata1;
    void * userdata2;
};
static_assert(sizeof(WGPUCompilationInfoCallbackInfo) == 40, "size of WGPUCompilationInfoCallbackInfo");
static_assert(alignof(WGPUCompilationInfoCallbackInfo) == 8, "alignment of WGPUCompilationInfoCallbackInfo");
static_assert(offsetof(WGPUCompilationInfoCallbackInfo, nextInChain) == 0, "offset of WGPUCompilationInfoCallbackInfo::nextInChain");
static_assert(offsetof(WGPUCompilationInfoCallbackInfo, mode) == 8, "offset of WGPUCompilationInfoCallbackInfo::mode");
static_assert(offsetof(WGPUCompilationInfoCallbackInfo, callback) == 16, "offset of WGPUCompilationInfoCallbackInfo::callback");
static_assert(offsetof(WGPUCompilationInfoCallbackInfo, userdata1) == 24, "offset of WGPUCompilationInfoCallbackInfo::userdata1");
static_assert(offsetof(WGPUCompilationInfoCallbackInfo, userdata2) == 32, "offset of WGPUCompilationInfoCallbackInfo::userdata2");

struct WGPUPassTimestampWrites {
    WGPUChainedStruct * nextInChain;
    WGPUQuerySet querySet;
    uint32_t beginningOfPassWriteIndex;
    uint32_t endOfPassWriteIndex;
};
static_assert(sizeof(WGPUPassTimestampWrites) == 24, "size of WGPUPassTimestampWrites");
static_assert(alignof(WGPUPassTimestampWrites) == 8, "alignment of WGPUPassTimestampWrites");
static_assert(offsetof(WGPUPassTimestampWrites, nextInChain) == 0, "offset of WGPUPassTimestampWrites::nextInChain");
static_assert(offsetof(WGPUPassTimestampWrites, querySet) == 8, "offset of WGPUPassTimestampWrites::querySet");
static_assert(offsetof(WGPUPassTimestampWrites, beginningOfPassWriteIndex) == 16, "offset of WGPUPassTimestampWrites::beginningOfPassWriteIndex");
static_assert(offsetof(WGPUPassTimestampWrites, endOfPassWriteIndex) == 20, "offset of WGPUPassTimestampWrites::endOfPassWriteIndex");

struct WGPUComputePassDescriptor {
    WGPUChainedStruct * nextInChain;
    WGPUStringView label;
    WGPUPassTimestampWrites const * timestampWrites;
};
static_assert(sizeof(WGPUComputePassDescriptor) == 32, "size of WGPUComputePassDescriptor");
static_assert(alignof(WGPUComputePassDescriptor) == 8, "alignment of WGPUComputePassDescriptor");
static_assert(offsetof(WGPUComputePassDescriptor, nextInChain) == 0, "offset of WGPUComputePassDescriptor::nextInChain");
static_assert(offsetof(WGPUComputePassDescriptor, label) == 8, "offset of WGPUComputePassDescriptor::label");
static_assert(offsetof(WGPUComputePassDescriptor, timestampWrites) == 24, "offset of WGPUComputePassDescriptor::timestampWrites");

struct WGPUColor {
    double r;
    double g;
    double b;
    double a;
};
static_assert(sizeof(WGPUColor) == 32, "size of WGPUColor");
static_assert(alignof(WGPUColor) == 8, "alignment of WGPUColor");
static_assert(offsetof(WGPUColor, r) == 0, "offset of WGPUColor::r");
static_assert(offsetof(WGPUColor, g) == 8, "offset of WGPUColor::g");
static_assert(offsetof(WGPUColor, b) == 16, "offset of WGPUColor::b");
static_assert(offsetof(WGPUColor, a) == 24, "offset of WGPUColor::a");

struct WGPURenderPassColorAttachment {
    WGPUChainedStruct * nextInChain;
    WGPUTextureView view;
    uint32_t depthSlice;
    WGPUTextureView resolveTarget;
    WGPULoadOp loadOp;
    WGPUStoreOp storeOp;
    WGPUColor clearValue;
};
static_assert(sizeof(WGPURenderPassColorAttachment) == 72, "size of WGPURenderPassColorAttachment");
static_assert(alignof(WGPURenderPassColorAttachment) == 8, "alignment of WGPURenderPassColorAttachment");
static_assert(offsetof(WGPURenderPassColorAttachment, nextInChain) == 0, "offset of WGPURenderPassColorAttachment::nextInChain");
static_assert(offsetof(WGPURenderPassColorAttachment, view) == 8, "offset of WGPURenderPassColorAttachment::view");
static_assert(offsetof(WGPURenderPassColorAttachment, depthSlice) == 16, "offset of WGPURenderPassColorAttachment::depthSlice");
static_assert(offsetof(WGPURenderPassColorAttachment, resolveTarget) == 24, "offset of WGPURenderPassColorAttachment::resolveTarget");
static_assert(offsetof(WGPURenderPassColorAttachment, loadOp) == 32, "offset of WGPURenderPassColorAttachment::loadOp");
static_assert(offsetof(WGPURenderPassColorAttachment, storeOp) == 36, "offset of WGPURenderPassColorAttachment::storeOp");
static_assert(offsetof(WGPURenderPassColorAttachment, clearValue) == 40, "offset of WGPURenderPassColorAttachment::clearValue");

struct WGPURenderPassDepthStencilAttachment {
    WGPUChainedStruct * nextInChain;
    WGPUTextureView view;
    WGPULoadOp depthLoadOp;
    WGPUStoreOp depthStoreOp;
    float depthClearValue;
    WGPUBool depthReadOnly;
    WGPULoadOp stencilLoadOp;
    WGPUStoreOp stencilStoreOp;
    uint32_t stencilClearValue;
    WGPUBool stencilReadOnly;
};
static_assert(sizeof(WGPURenderPassDepthStencilAttachment) == 48, "size of WGPURenderPassDepthStencilAttachment");
static_assert(alignof(WGPURenderPassDepthStencilAttachment) == 8, "alignment of WGPURenderPassDepthStencilAttachment");
static_assert(offsetof(WGPURenderPassDepthStencilAttachment, nextInChain) == 0, "offset of WGPURenderPassDepthStencilAttachment::nextInChain");
static_assert(offsetof(WGPURenderPassDepthStencilAttachment, view) == 8, "offset of WGPURenderPassDepthStencilAttachment::view");
static_assert(offsetof(WGPURenderPassDepthStencilAttachment, depthLoadOp) == 16, "offset of WGPURenderPassDepthStencilAttachment::depthLoadOp");
static_assert(offsetof(WGPURenderPassDepthStencilAttachment, depthStoreOp) == 20, "offset of WGPURenderPassDepthStencilAttachment::depthStoreOp");
static_assert(offsetof(WGPURenderPassDepthStencilAttachment, depthClearValue) == 24, "offset of WGPURenderPassDepthStencilAttachment::depthClearValue");
static_assert(offsetof(WGPURenderPassDepthStencilAttachment, depthReadOnly) == 28, "offset of WGPURenderPassDepthStencilAttachment::depthReadOnly");
static_assert(offsetof(WGPURenderPassDepthStencilAttachment, stencilLoadOp) == 32, "offset of WGPURenderPassDepthStencilAttachment::stencilLoadOp");
static_assert(offsetof(WGPURenderPassDepthStencilAttachment, stencilStoreOp) == 36, "offset of WGPURenderPassDepthStencilAttachment::stencilStoreOp");
static_assert(offsetof(WGPURenderPassDepthStencilAttachment, stencilClearValue) == 40, "offset of WGPURenderPassDepthStencilAttachment::stencilClearValue");
static_assert(offsetof(WGPURenderPassDepthStencilAttachment, stencilReadOnly) == 44, "offset of WGPURenderPassDepthStencilAttachment::stencilReadOnly");

struct WGPURenderPassDescriptor {
    WGPUChainedStruct * nextInChain;
    WGPUStringView label;
    size_t colorAttachmentCount;
    WGPURenderPassColorAttachment const * colorAttachments;
    WGPURenderPassDepthStencilAttachment const * depthStencilAttachment;
    WGPUQuerySet occlusionQuerySet;
    WGPUPassTimestampWrites const * timestampWrites;
};
static_assert(sizeof(WGPURenderPassDescriptor) == 64, "size of WGPURenderPassDescriptor");
static_assert(alignof(WGPURenderPassDescriptor) == 8, "alignment of WGPURenderPassDescriptor");
static_assert(offsetof(WGPURenderPassDescriptor, nextInChain) == 0, "offset of WGPURenderPassDescriptor::nextInChain");
static_assert(offsetof(WGPURenderPassDescriptor, label) == 8, "offset of WGPURenderPassDescriptor::label");
static_assert(offsetof(WGPURenderPassDescriptor, colorAttachmentCount) == 24, "offset of WGPURenderPassDescriptor::colorAttachmentCount");
static_assert(offsetof(WGPURenderPassDescriptor, colorAttachments) == 32, "offset of WGPURenderPassDescriptor::colorAttachments");
static_assert(offsetof(WGPURenderPassDescriptor, depthStencilAttachment) == 40, "offset of WGPURenderPassDescriptor::depthStencilAttachment");
static_assert(offsetof(WGPURenderPassDescriptor, occlusionQuerySet) == 48, "offset of WGPURenderPassDescriptor::occlusionQuerySet");
static_assert(offsetof(WGPURenderPassDescriptor, timestampWrites) == 56, "offset of WGPURenderPassDescriptor::timestampWrites");

struct WGPUTexelCopyBufferInfo {
    WGPUTexelCopyBufferLayout layout;
    WGPUBuffer buffer;
};
static_assert(sizeof(WGPUTexelCopyBufferInfo) == 24, "size of WGPUTexelCopyBufferInfo");
static_assert(alignof(WGPUTexelCopyBufferInfo) == 8, "alignment of WGPUTexelCopyBufferInfo");
static_assert(offsetof(WGPUTexelCopyBufferInfo, layout) == 0, "offset of WGPUTexelCopyBufferInfo::layout");
static_assert(offsetof(WGPUTexelCopyBufferInfo, buffer) == 16, "offset of WGPUTexelCopyBufferInfo::buffer");

struct WGPUCommandBufferDescriptor {
    WGPUChainedStruct * nextInChain;
    WGPUStringView label;
};
static_assert(sizeof(WGPUCommandBufferDescriptor) == 24, "size of WGPUCommandBufferDescriptor");
static_assert(alignof(WGPUCommandBufferDescriptor) == 8, "alignment of WGPUCommandBufferDescriptor");
static_assert(offsetof(WGPUCommandBufferDescriptor, nextInChain) == 0, "offset of WGPUCommandBufferDescriptor::nextInChain");
static_assert(offsetof(WGPUCommandBufferDescriptor, label) == 8, "offset of WGPUCommandBufferDescriptor::label");

struct WGPUSurfaceConfiguration {
    WGPUChainedStruct * nextInChain;
    WGPUDevice device;
    WGPUTextureFormat format;
    WGPUTextureUsage usage;
    uint32_t width;
    uint32_t height;
    size_t viewFormatCount;
    WGPUTextureFormat const * viewFormats;
    WGPUCompositeAlphaMode alphaMode;
    WGPUPresentMode presentMode;
};
static_assert(sizeof(WGPUSurfaceConfiguration) == 64, "size of WGPUSurfaceConfiguration");
static_assert(alignof(WGPUSurfaceConfiguration) == 8, "alignment of WGPUSurfaceConfiguration");
static_assert(offsetof(WGPUSurfaceConfiguration, nextInChain) == 0, "offset of WGPUSurfaceConfiguration::nextInChain");
static_assert(offsetof(WGPUSurfaceConfiguration, device) == 8, "offset of WGPUSurfaceConfiguration::device");
static_assert(offsetof(WGPUSurfaceConfiguration, format) == 16, "offset of WGPUSurfaceConfiguration::format");
static_assert(offsetof(WGPUSurfaceConfiguration, usage) == 24, "offset of WGPUSurfaceConfiguration::usage");
static_assert(offsetof(WGPUSurfaceConfiguration, width) == 32, "offset of WGPUSurfaceConfiguration::width");
static_assert(offsetof(WGPUSurfaceConfiguration, height) == 36, "offset of WGPUSurfaceConfiguration::height");
static_assert(offsetof(WGPUSurfaceConfiguration, viewFormatCount) == 40, "offset of WGPUSurfaceConfiguration::viewFormatCount");
static_assert(offsetof(WGPUSurfaceConfiguration, viewFormats) == 48, "offset of WGPUSurfaceConfiguration::viewFormats");
static_assert(offsetof(WGPUSurfaceConfiguration, alphaMode) == 56, "offset of WGPUSurfaceConfiguration::alphaMode");
static_assert(offsetof(WGPUSurfaceConfiguration, presentMode) == 60, "offset of WGPUSurfaceConfiguration::presentMode");

struct WGPUSurfaceCapabilities {
    WGPUChainedStruct * nextInChain;
    WGPUTextureUsage usages;
    size_t formatCount;
    WGPUTextureFormat const * formats;
    size_t presentModeCount;
    WGPUPresentMode const * presentModes;
    size_t alphaModeCount;
    WGPUCompositeAlphaMode const * alphaModes;
};
static_assert(sizeof(WGPUSurfaceCapabilities) == 64, "size of WGPUSurfaceCapabilities");
static_assert(alignof(WGPUSurfaceCapabilities) == 8, "alignment of WGPUSurfaceCapabilities");
static_assert(offsetof(WGPUSurfaceCapabilities, nextInChain) == 0, "offset of WGPUSurfaceCapabilities::nextInChain");
static_assert(offsetof(WGPUSurfaceCapabilities, usages) == 8, "offset of WGPUSurfaceCapabilities::usages");
static_assert(offsetof(WGPUSurfaceCapabilities, formatCount) == 16, "offset of WGPUSurfaceCapabilities::formatCount");
static_assert(offsetof(WGPUSurfaceCapabilities, formats) == 24, "offset of WGPUSurfaceCapabilities::formats");
static_assert(offsetof(WGPUSurfaceCapabilities, presentModeCount) == 32, "offset of WGPUSurfaceCapabilities::presentModeCount");
static_assert(offsetof(WGPUSurfaceCapabilities, presentModes) == 40, "offset of WGPUSurfaceCapabilities::presentModes");
static_assert(offsetof(WGPUSurfaceCapabilities, alphaModeCount) == 48, "offset of WGPUSurfaceCapabilities::alphaModeCount");
static_assert(offsetof(WGPUSurfaceCapabilities, alphaModes) == 56, "offset of WGPUSurfaceCapabilities::alphaModes");

struct WGPUSurfaceTexture {
    WGPUChainedStruct * nextInChain;
    WGPUTexture texture;
    WGPUSurfaceGetCurrentTextureStatus status;
};
static_assert(sizeof(WGPUSurfaceTexture) == 24, "size of WGPUSurfaceTexture");
static_assert(alignof(WGPUSurfaceTexture) == 8, "alignment of WGPUSurfaceTexture");
static_assert(offsetof(WGPUSurfaceTexture, nextInChain) == 0, "offset of WGPUSurfaceTexture::nextInChain");
static_assert(offsetof(WGPUSurfaceTexture, texture) == 8, "offset of WGPUSurfaceTexture::texture");
static_assert(offsetof(WGPUSurfaceTexture, status) == 16, "offset of WGPUSurfaceTexture::status");

struct WGPUShaderSourceWGSL {
    WGPUChainedStruct chain;
    WGPUStringView code;
};
static_assert(sizeof(WGPUShaderSourceWGSL) == 32, "size of WGPUShaderSourceWGSL");
static_assert(alignof(WGPUShaderSourceWGSL) == 8, "alignment of WGPUShaderSourceWGSL");
static_assert(offsetof(WGPUShaderSourceWGSL, chain) == 0, "offset of WGPUShaderSourceWGSL::chain");
static_assert(offsetof(WGPUShaderSourceWGSL, code) == 16, "offset of WGPUShaderSourceWGSL::code");

struct WGPUSurfaceSourceXlibWindow {
    WGPUChainedStruct chain;
    void * display;
    uint64_t window;
};
static_assert(sizeof(WGPUSurfaceSourceXlibWindow) == 32, "size of WGPUSurfaceSourceXlibWindow");
static_assert(alignof(WGPUSurfaceSourceXlibWindow) == 8, "alignment of WGPUSurfaceSourceXlibWindow");
static_assert(offsetof(WGPUSurfaceSourceXlibWindow, chain) == 0, "offset of WGPUSurfaceSourceXlibWindow::chain");
static_assert(offsetof(WGPUSurfaceSourceXlibWindow, display) == 16, "offset of WGPUSurfaceSourceXlibWindow::display");
static_assert(offsetof(WGPUSurfaceSourceXlibWindow, window) == 24, "offset of WGPUSurfaceSourceXlibWindow::window");

struct WGPUDawnTogglesDescriptor {
    WGPUChainedStruct chain;
    size_t enabledToggleCount;
    char const * const * enabledToggles;
    size_t disabledToggleCount;
    char const * const * disabledToggles;
};
static_assert(sizeof(WGPUDawnTogglesDescriptor) == 48, "size of WGPUDawnTogglesDescriptor");
static_assert(alignof(WGPUDawnTogglesDescriptor) == 8, "alignment of WGPUDawnTogglesDescriptor");
static_assert(offsetof(WGPUDawnTogglesDescriptor, chain) == 0, "offset of WGPUDawnTogglesDescriptor::chain");
static_assert(offsetof(WGPUDawnTogglesDescriptor, enabledToggleCount) == 16, "offset of WGPUDawnTogglesDescriptor::enabledToggleCount");
static_assert(offsetof(WGPUDawnTogglesDescriptor, enabledToggles) == 24, "offset of WGPUDawnTogglesDescriptor::enabledToggles");
static_assert(offsetof(WGPUDawnTogglesDescriptor, disabledToggleCount) == 32, "offset of WGPUDawnTogglesDescriptor::disabledToggleCount");
static_assert(offsetof(WGPUDawnTogglesDescriptor, disabledToggles) == 40, "offset of WGPUDawnTogglesDescriptor::disabledToggles");

struct WGPUDawnAdapterPropertiesPowerPreference {
    WGPUChainedStruct chain;
    WGPUPowerPreference powerPreference;
};
static_assert(sizeof(WGPUDawnAdapterPropertiesPowerPreference) == 24, "size of WGPUDawnAdapterPropertiesPowerPreference");
static_assert(alignof(WGPUDawnAdapterPropertiesPowerPreference) == 8, "alignment of WGPUDawnAdapterPropertiesPowerPreference");
static_assert(offsetof(WGPUDawnAdapterPropertiesPowerPreference, chain) == 0, "offset of WGPUDawnAdapterPropertiesPowerPreference::chain");
static_assert(offsetof(WGPUDawnAdapterPropertiesPowerPreference, powerPreference) == 16, "offset of WGPUDawnAdapterPropertiesPowerPreference::powerPreference");

WGPUInstance wgpuCreateInstance(WGPUInstanceDescriptor const * descriptor);
WGPUStatus wgpuGetInstanceCapabilities(WGPUInstanceCapabilities * capabilities);
WGPUSurface wgpuInstanceCreateSurface(WGPUInstance instance, WGPUSurfaceDescriptor const * descriptor);
void wgpuInstanceProcessEvents(WGPUInstance instance);
WGPUWaitStatus wgpuInstanceWaitAny(WGPUInstance instance, size_t futureCount, WGPUFutureWaitInfo * futures, uint64_t timeoutNS);
WGPUFuture wgpuInstanceRequestAdapter(WGPUInstance instance, WGPURequestAdapterOptions const * options, WGPURequestAdapterCallbackInfo callbackInfo);
WGPUStatus wgpuAdapterGetInfo(WGPUAdapter adapter, WGPUAdapterInfo * info);
WGPUStatus wgpuAdapterGetLimits(WGPUAdapter adapter, WGPULimits * limits);
WGPUBool wgpuAdapterHasFeature(WGPUAdapter adapter, WGPUFeatureName feature);
WGPUFuture wgpuAdapterRequestDevice(WGPUAdapter adapter, WGPUDeviceDescriptor const * descriptor, WGPURequestDeviceCallbackInfo callbackInfo);
WGPUBindGroup wgpuDeviceCreateBindGroup(WGPUDevice device, WGPUBindGroupDescriptor const * descriptor);
WGPUBindGroupLayout wgpuDeviceCreateBindGroupLayout(WGPUDevice device, WGPUBindGroupLayoutDescriptor const * descriptor);
WGPUBuffer wgpuDeviceCreateBuffer(WGPUDevice device, WGPUBufferDescriptor const * descriptor);
WGPUCommandEncoder wgpuDeviceCreateCommandEncoder(WGPUDevice device, WGPUCommandEncoderDescriptor const * descriptor);
WGPUPipelineLayout wgpuDeviceCreatePipelineLayout(WGPUDevice device, WGPUPipelineLayoutDescriptor const * descriptor);
WGPUComputePipeline wgpuDeviceCreateComputePipeline(WGPUDevice device, WGPUComputePipelineDescriptor const * descriptor);
WGPURenderPipeline wgpuDeviceCreateRenderPipeline(WGPUDevice device, WGPURenderPipelineDescriptor const * descriptor);
WGPUSampler wgpuDeviceCreateSampler(WGPUDevice device, WGPUSamplerDescriptor const * descriptor);
WGPUShaderModule wgpuDeviceCreateShaderModule(WGPUDevice device, WGPUShaderModuleDescriptor const * descriptor);
WGPUTexture wgpuDeviceCreateTexture(WGPUDevice device, WGPUTextureDescriptor const * descriptor);
void wgpuDeviceDestroy(WGPUDevice device);
void wgpuDeviceForceLoss(WGPUDevice device, WGPUDeviceLostReason type, WGPUStringView message);
WGPUStatus wgpuDeviceGetAdapterInfo(WGPUDevice device, WGPUAdapterInfo * adapterInfo);
WGPUStatus wgpuDeviceGetLimits(WGPUDevice device, WGPULimits * limits);
WGPUQueue wgpuDeviceGetQueue(WGPUDevice device);
void wgpuDevicePushErrorScope(WGPUDevice device, WGPUErrorFilter filter);
WGPUFuture wgpuDevicePopErrorScope(WGPUDevice device, WGPUPopErrorScopeCallbackInfo callbackInfo);
void wgpuDeviceTick(WGPUDevice device);
void wgpuQueueSubmit(WGPUQueue queue, size_t commandCount, WGPUCommandBuffer const * commands);
void wgpuQueueWriteBuffer(WGPUQueue queue, WGPUBuffer buffer, uint64_t bufferOffset, void const * data, size_t size);
void wgpuQueueWriteTexture(WGPUQueue queue, WGPUTexelCopyTextureInfo const * destination, void const * data, size_t dataSize, WGPUTexelCopyBufferLayout const * dataLayout, WGPUExtent3D const * writeSize);
WGPUFuture wgpuQueueOnSubmittedWorkDone(WGPUQueue queue, WGPUQueueWorkDoneCallbackInfo callbackInfo);
WGPUFuture wgpuBufferMapAsync(WGPUBuffer buffer, WGPUMapMode mode, size_t offset, size_t size, WGPUBufferMapCallbackInfo callbackInfo);
void const * wgpuBufferGetConstMappedRange(WGPUBuffer buffer, size_t offset, size_t size);
void * wgpuBufferGetMappedRange(WGPUBuffer buffer, size_t offset, size_t size);
uint64_t wgpuBufferGetSize(WGPUBuffer buffer);
WGPUBufferUsage wgpuBufferGetUsage(WGPUBuffer buffer);
void wgpuBufferUnmap(WGPUBuffer buffer);
void wgpuBufferDestroy(WGPUBuffer buffer);
WGPUTextureView wgpuTextureCreateView(WGPUTexture texture, WGPUTextureViewDescriptor const * descriptor);
uint32_t wgpuTextureGetWidth(WGPUTexture texture);
uint32_t wgpuTextureGetHeight(WGPUTexture texture);
WGPUTextureFormat wgpuTextureGetFormat(WGPUTexture texture);
void wgpuTextureDestroy(WGPUTexture texture);
WGPUFuture wgpuShaderModuleGetCompilationInfo(WGPUShaderModule shaderModule, WGPUCompilationInfoCallbackInfo callbackInfo);
WGPUBindGroupLayout wgpuComputePipelineGetBindGroupLayout(WGPUComputePipeline computePipeline, uint32_t groupIndex);
WGPUBindGroupLayout wgpuRenderPipelineGetBindGroupLayout(WGPURenderPipeline renderPipeline, uint32_t groupIndex);
WGPUComputePassEncoder wgpuCommandEncoderBeginComputePass(WGPUCommandEncoder commandEncoder, WGPUComputePassDescriptor const * descriptor);
WGPURenderPassEncoder wgpuCommandEncoderBeginRenderPass(WGPUCommandEncoder commandEncoder, WGPURenderPassDescriptor const * descriptor);
void wgpuCommandEncoderCopyBufferToTexture(WGPUCommandEncoder commandEncoder, WGPUTexelCopyBufferInfo const * source, WGPUTexelCopyTextureInfo const * destination, WGPUExtent3D const * copySize);
void wgpuCommandEncoderCopyTextureToBuffer(WGPUCommandEncoder commandEncoder, WGPUTexelCopyTextureInfo const * source, WGPUTexelCopyBufferInfo const * destination, WGPUExtent3D const * copySize);
void wgpuCommandEncoderCopyTextureToTexture(WGPUCommandEncoder commandEncoder, WGPUTexelCopyTextureInfo const * source, WGPUTexelCopyTextureInfo const * destination, WGPUExtent3D const * copySize);
void wgpuCommandEncoderCopyBufferToBuffer(WGPUCommandEncoder commandEncoder, WGPUBuffer source, uint64_t sourceOffset, WGPUBuffer destination, uint64_t destinationOffset, uint64_t size);
WGPUCommandBuffer wgpuCommandEncoderFinish(WGPUCommandEncoder commandEncoder, WGPUCommandBufferDescriptor const * descriptor);
void wgpuComputePassEncoderSetPipeline(WGPUComputePassEncoder computePassEncoder, WGPUComputePipeline pipeline);
void wgpuComputePassEncoderSetBindGroup(WGPUComputePassEncoder computePassEncoder, uint32_t groupIndex, WGPUBindGroup group, size_t dynamicOffsetCount, uint32_t const * dynamicOffsets);
void wgpuComputePassEncoderDispatchWorkgroups(WGPUComputePassEncoder computePassEncoder, uint32_t workgroupCountX, uint32_t workgroupCountY, uint32_t workgroupCountZ);
void wgpuComputePassEncoderEnd(WGPUComputePassEncoder computePassEncoder);
void wgpuRenderPassEncoderSetPipeline(WGPURenderPassEncoder renderPassEncoder, WGPURenderPipeline pipeline);
void wgpuRenderPassEncoderSetBindGroup(WGPURenderPassEncoder renderPassEncoder, uint32_t groupIndex, WGPUBindGroup group, size_t dynamicOffsetCount, uint32_t const * dynamicOffsets);
void wgpuRenderPassEncoderSetVertexBuffer(WGPURenderPassEncoder renderPassEncoder, uint32_t slot, WGPUBuffer buffer, uint64_t offset, uint64_t size);
void wgpuRenderPassEncoderSetIndexBuffer(WGPURenderPassEncoder renderPassEncoder, WGPUBuffer buffer, WGPUIndexFormat format, uint64_t offset, uint64_t size);
void wgpuRenderPassEncoderSetViewport(WGPURenderPassEncoder renderPassEncoder, float x, float y, float width, float height, float minDepth, float maxDepth);
void wgpuRenderPassEncoderSetScissorRect(WGPURenderPassEncoder renderPassEncoder, uint32_t x, uint32_t y, uint32_t width, uint32_t height);
void wgpuRenderPassEncoderDraw(WGPURenderPassEncoder renderPassEncoder, uint32_t vertexCount, uint32_t instanceCount, uint32_t firstVertex, uint32_t firstInstance);
void wgpuRenderPassEncoderDrawIndexed(WGPURenderPassEncoder renderPassEncoder, uint32_t indexCount, uint32_t instanceCount, uint32_t firstIndex, int32_t baseVertex, uint32_t firstInstance);
void wgpuRenderPassEncoderEnd(WGPURenderPassEncoder renderPassEncoder);
void wgpuSurfaceConfigure(WGPUSurface surface, WGPUSurfaceConfiguration const * config);
WGPUStatus wgpuSurfaceGetCapabilities(WGPUSurface surface, WGPUAdapter adapter, WGPUSurfaceCapabilities * capabilities);
void wgpuSurfaceGetCurrentTexture(WGPUSurface surface, WGPUSurfaceTexture * surfaceTexture);
void wgpuSurfacePresent(WGPUSurface surface);
void wgpuSurfaceUnconfigure(WGPUSurface surface);
void wgpuAdapterInfoFreeMembers(WGPUAdapterInfo value);
void wgpuSurfaceCapabilitiesFreeMembers(WGPUSurfaceCapabilities value);
void wgpuAdapterAddRef(WGPUAdapter adapter);
void wgpuAdapterRelease(WGPUAdapter adapter);
void wgpuBindGroupAddRef(WGPUBindGroup bindGroup);
void wgpuBindGroupRelease(WGPUBindGroup bindGroup);
void wgpuBindGroupLayoutAddRef(WGPUBindGroupLayout bindGroupLayout);
void wgpuBindGroupLayoutRelease(WGPUBindGroupLayout bindGroupLayout);
void wgpuBufferAddRef(WGPUBuffer buffer);
void wgpuBufferRelease(WGPUBuffer buffer);
void wgpuCommandBufferAddRef(WGPUCommandBuffer commandBuffer);
void wgpuCommandBufferRelease(WGPUCommandBuffer commandBuffer);
void wgpuCommandEncoderAddRef(WGPUCommandEncoder commandEncoder);
void wgpuCommandEncoderRelease(WGPUCommandEncoder commandEncoder);
void wgpuComputePassEncoderAddRef(WGPUComputePassEncoder computePassEncoder);
void wgpuComputePassEncoderRelease(WGPUComputePassEncoder computePassEncoder);
void wgpuComputePipelineAddRef(WGPUComputePipeline computePipeline);
void wgpuComputePipelineRelease(WGPUComputePipeline computePipeline);
void wgpuDeviceAddRef(WGPUDevice device);
void wgpuDeviceRelease(WGPUDevice device);
void wgpuInstanceAddRef(WGPUInstance instance);
void wgpuInstanceRelease(WGPUInstance instance);
void wgpuPipelineLayoutAddRef(WGPUPipelineLayout pipelineLayout);
void wgpuPipelineLayoutRelease(WGPUPipelineLayout pipelineLayout);
void wgpuQuerySetAddRef(WGPUQuerySet querySet);
void wgpuQuerySetRelease(WGPUQuerySet querySet);
void wgpuQueueAddRef(WGPUQueue queue);
void wgpuQueueRelease(WGPUQueue queue);
void wgpuRenderPassEncoderAddRef(WGPURenderPassEncoder renderPassEncoder);
void wgpuRenderPassEncoderRelease(WGPURenderPassEncoder renderPassEncoder);
void wgpuRenderPipelineAddRef(WGPURenderPipeline renderPipeline);
void wgpuRenderPipelineRelease(WGPURenderPipeline renderPipeline);
void wgpuSamplerAddRef(WGPUSampler sampler);
void wgpuSamplerRelease(WGPUSampler sampler);
void wgpuShaderModuleAddRef(WGPUShaderModule shaderModule);
void wgpuShaderModuleRelease(WGPUShaderModule shaderModule);
void wgpuSurfaceAddRef(WGPUSurface surface);
void wgpuSurfaceRelease(WGPUSurface surface);
void wgpuTextureAddRef(WGPUTexture texture);
void wgpuTextureRelease(WGPUTexture texture);
void wgpuTextureViewAddRef(WGPUTextureView textureView);
void wgpuTextureViewRelease(WGPUTextureView textureView);

}  // extern "C"
