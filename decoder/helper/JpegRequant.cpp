#include "JpegRequant.h"

// clang-format off: jpeglib.h needs the declarations of stdio.h first.
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>
// clang-format on

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

#include "model/LoadImageFile.h"

namespace OmbrelicHelper
{

namespace
{

// A library error leaves the step that hit it through longjmp; the steps below keep every object
// with a destructor in Work, outside their own frames.
struct ErrorExit {
    jpeg_error_mgr manager{};
    std::jmp_buf jump{};
};

[[noreturn]] void LeaveOnError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorExit*>(info->err)->jump, 1);
}

// Warnings (a corrupt but readable file) are not printed: the helper has no one to tell.
void Silent(j_common_ptr) {}

void Install(ErrorExit& error, j_common_ptr info)
{
    info->err = jpeg_std_error(&error.manager);
    error.manager.error_exit = LeaveOnError;
    error.manager.output_message = Silent;
}

// The encoded bytes, in memory that grows as the library asks.
struct Sink {
    jpeg_destination_mgr manager{};
    std::vector<JOCTET> bytes;
    std::size_t used = 0;
};

Sink& SinkOf(j_compress_ptr info)
{
    return *reinterpret_cast<Sink*>(info->dest);
}

void SinkStart(j_compress_ptr info)
{
    Sink& sink = SinkOf(info);
    sink.manager.next_output_byte = sink.bytes.data();
    sink.manager.free_in_buffer = sink.bytes.size();
}

boolean SinkGrow(j_compress_ptr info)
{
    Sink& sink = SinkOf(info);
    // The library asks for more only when the buffer is full.
    sink.used = sink.bytes.size();
    bool grown = true;
    try {
        sink.bytes.resize(sink.bytes.size() * 2);
    } catch (...) {
        grown = false;
    }
    if (!grown) {
        info->err->msg_code = JERR_OUT_OF_MEMORY;
        info->err->error_exit(reinterpret_cast<j_common_ptr>(info));
    }
    sink.manager.next_output_byte = sink.bytes.data() + sink.used;
    sink.manager.free_in_buffer = sink.bytes.size() - sink.used;
    return TRUE;
}

void SinkEnd(j_compress_ptr info)
{
    Sink& sink = SinkOf(info);
    sink.used = sink.bytes.size() - sink.manager.free_in_buffer;
}

// One component's samples, in rows of `stride`, `rows` rows (whole blocks of whole MCUs), of
// which `width` x `height` are the picture's.
struct Plane {
    std::vector<JSAMPLE> samples;
    std::vector<JSAMPROW> rowStarts;
    std::size_t width = 0;
    std::size_t height = 0;
    std::size_t stride = 0;
    std::size_t rows = 0;

    void Allocate(std::size_t planeWidth, std::size_t planeHeight, std::size_t strideSamples,
                  std::size_t rowCount)
    {
        width = planeWidth;
        height = planeHeight;
        stride = strideSamples;
        rows = rowCount;
        samples.assign(stride * rows, 0);
        rowStarts.resize(rows);
        for (std::size_t y = 0; y < rows; ++y)
            rowStarts[y] = samples.data() + y * stride;
    }
};

struct Work {
    jpeg_decompress_struct in{};
    jpeg_compress_struct out{};
    ErrorExit inError;
    ErrorExit outError;
    Sink sink;
    bool bInMade = false;
    bool bOutMade = false;
    std::vector<Plane> source;
    std::vector<Plane> turned;
    std::vector<JSAMPARRAY> image; // one iMCU row: each component's first row of it

    Work() = default;
    Work(const Work&) = delete;
    Work& operator=(const Work&) = delete;
    ~Work()
    {
        if (bOutMade)
            jpeg_destroy_compress(&out);
        if (bInMade)
            jpeg_destroy_decompress(&in);
    }
};

std::size_t RoundUp(std::size_t value, std::size_t step)
{
    return (value + step - 1) / step * step;
}

bool ReadHeader(Work& work, std::string_view jpeg)
{
    Install(work.inError, reinterpret_cast<j_common_ptr>(&work.in));
    if (setjmp(work.inError.jump))
        return false;
    jpeg_create_decompress(&work.in);
    work.bInMade = true;
    // The library only reads the source through this pointer.
    jpeg_mem_src(&work.in, reinterpret_cast<const unsigned char*>(jpeg.data()),
                 static_cast<unsigned long>(jpeg.size()));
    if (jpeg_read_header(&work.in, TRUE) != JPEG_HEADER_OK)
        return false;
    work.in.dct_method = JDCT_ISLOW;
    return true;
}

// Whether the sample grid of every component turns onto itself: along each axis the turn
// mirrors, the picture holds a whole number of its widest samples. Else a subsampled component's
// samples would move by part of one (a column of an odd-width 4:2:2 picture, mirrored).
bool TurnsPlanesExactly(const jpeg_decompress_struct& in, int orientation)
{
    const bool mirrorsColumns =
        orientation == 2 || orientation == 3 || orientation == 7 || orientation == 8;
    const bool mirrorsRows =
        orientation == 3 || orientation == 4 || orientation == 6 || orientation == 7;
    return (!mirrorsColumns || in.image_width % static_cast<unsigned>(in.max_h_samp_factor) == 0) &&
           (!mirrorsRows || in.image_height % static_cast<unsigned>(in.max_v_samp_factor) == 0);
}

// Starts the decompression: of the stored planes (`raw`), else of whole pixels in the stored
// colour space (no conversion; subsampled components brought to full size).
bool StartReading(Work& work, bool raw)
{
    if (setjmp(work.inError.jump))
        return false;
    work.in.raw_data_out = raw ? TRUE : FALSE;
    work.in.out_color_space = work.in.jpeg_color_space;
    jpeg_start_decompress(&work.in);
    return true;
}

// Room for every component of the started decompression, whole MCUs of it.
void AllocateSource(Work& work)
{
    const jpeg_decompress_struct& in = work.in;
    const auto maxH = static_cast<std::size_t>(in.max_h_samp_factor);
    const auto maxV = static_cast<std::size_t>(in.max_v_samp_factor);
    const std::size_t mcuColumns = RoundUp(in.image_width, maxH * DCTSIZE) / (maxH * DCTSIZE);
    const std::size_t mcuRows = RoundUp(in.image_height, maxV * DCTSIZE) / (maxV * DCTSIZE);
    work.source.resize(static_cast<std::size_t>(in.num_components));
    for (std::size_t c = 0; c < work.source.size(); ++c) {
        const jpeg_component_info& component = in.comp_info[c];
        const auto h = static_cast<std::size_t>(component.h_samp_factor);
        const auto v = static_cast<std::size_t>(component.v_samp_factor);
        work.source[c].Allocate(component.downsampled_width, component.downsampled_height,
                                mcuColumns * h * DCTSIZE, mcuRows * v * DCTSIZE);
    }
    work.image.resize(work.source.size());
}

// Room for the whole pixels of the started decompression.
void AllocatePixels(Work& work)
{
    const jpeg_decompress_struct& in = work.in;
    const auto channels = static_cast<std::size_t>(in.output_components);
    work.source.resize(1);
    work.source[0].Allocate(in.output_width, in.output_height, in.output_width * channels,
                            in.output_height);
}

bool ReadPixels(Work& work)
{
    if (setjmp(work.inError.jump))
        return false;
    jpeg_decompress_struct& in = work.in;
    while (in.output_scanline < in.output_height) {
        if (jpeg_read_scanlines(&in, &work.source[0].rowStarts[in.output_scanline], 1) != 1)
            return false;
    }
    return true;
}

bool ReadPlanes(Work& work)
{
    if (setjmp(work.inError.jump))
        return false;
    jpeg_decompress_struct& in = work.in;
    const auto rowsPerCall = static_cast<JDIMENSION>(in.max_v_samp_factor * DCTSIZE);
    for (std::size_t mcuRow = 0; in.output_scanline < in.output_height; ++mcuRow) {
        for (std::size_t c = 0; c < work.source.size(); ++c) {
            const auto v = static_cast<std::size_t>(in.comp_info[c].v_samp_factor);
            work.image[c] = &work.source[c].rowStarts[mcuRow * v * DCTSIZE];
        }
        if (jpeg_read_raw_data(&in, work.image.data(), rowsPerCall) == 0)
            return false;
    }
    return true;
}

// `to` is `from` turned as the orientation says, pixels of `channels` samples; its padding to
// whole blocks (rows longer than the picture's, rows below it) repeats the edge.
void TurnPlane(const Plane& from, Plane& to, int orientation, std::size_t channels)
{
    const auto w = static_cast<std::ptrdiff_t>(from.width);
    const auto h = static_cast<std::ptrdiff_t>(from.height);
    const auto stride = static_cast<std::ptrdiff_t>(from.stride / channels);
    // The source pixel of turned pixel (x, y) is pixel start + x * stepX + y * stepY.
    std::ptrdiff_t start = 0;
    std::ptrdiff_t stepX = 1;
    std::ptrdiff_t stepY = stride;
    switch (orientation) {
    case 2:
        start = w - 1, stepX = -1, stepY = stride;
        break;
    case 3:
        start = (h - 1) * stride + w - 1, stepX = -1, stepY = -stride;
        break;
    case 4:
        start = (h - 1) * stride, stepX = 1, stepY = -stride;
        break;
    case 5:
        start = 0, stepX = stride, stepY = 1;
        break;
    case 6:
        start = (h - 1) * stride, stepX = -stride, stepY = 1;
        break;
    case 7:
        start = (h - 1) * stride + w - 1, stepX = -stride, stepY = -1;
        break;
    case 8:
        start = w - 1, stepX = stride, stepY = -1;
        break;
    default:
        break;
    }
    const JSAMPLE* base = from.samples.data();
    const auto n = static_cast<std::ptrdiff_t>(channels);
    const std::size_t used = to.width * channels;
    for (std::size_t y = 0; y < to.height; ++y) {
        JSAMPLE* line = to.rowStarts[y];
        const JSAMPLE* first = base + (start + static_cast<std::ptrdiff_t>(y) * stepY) * n;
        if (channels == 1) {
            for (std::size_t x = 0; x < to.width; ++x)
                line[x] = first[static_cast<std::ptrdiff_t>(x) * stepX];
        } else {
            for (std::size_t x = 0; x < to.width; ++x)
                std::memcpy(line + x * channels, first + static_cast<std::ptrdiff_t>(x) * stepX * n,
                            channels);
        }
        for (std::size_t x = used; x < to.stride; ++x)
            line[x] = line[x - channels];
    }
    for (std::size_t y = to.height; y < to.rows; ++y)
        std::memcpy(to.rowStarts[y], to.rowStarts[to.height - 1], to.stride);
}

void TransposeTable(JQUANT_TBL& table)
{
    for (int row = 0; row < DCTSIZE; ++row) {
        for (int column = row + 1; column < DCTSIZE; ++column)
            std::swap(table.quantval[row * DCTSIZE + column],
                      table.quantval[column * DCTSIZE + row]);
    }
}

// Sets up the compression of the turned picture with the source's parameters; true when the
// library takes them.
bool SetUpCompression(Work& work, bool quarter, bool raw)
{
    Install(work.outError, reinterpret_cast<j_common_ptr>(&work.out));
    if (setjmp(work.outError.jump))
        return false;
    jpeg_create_compress(&work.out);
    work.bOutMade = true;
    jpeg_compress_struct& out = work.out;
    // Colour space, components and their ids, sampling factors, quantisation tables, JFIF.
    jpeg_copy_critical_parameters(&work.in, &out);
    if (quarter) {
        std::swap(out.image_width, out.image_height);
        std::swap(out.X_density, out.Y_density);
        for (int c = 0; c < out.num_components; ++c)
            std::swap(out.comp_info[c].h_samp_factor, out.comp_info[c].v_samp_factor);
        for (JQUANT_TBL* table : out.quant_tbl_ptrs) {
            if (table != nullptr)
                TransposeTable(*table);
        }
    }
    out.raw_data_in = raw ? TRUE : FALSE;
    out.optimize_coding = TRUE;
    out.dct_method = JDCT_ISLOW;
    if (work.in.progressive_mode)
        jpeg_simple_progression(&out);
    work.sink.bytes.resize(std::size_t{1} << 20);
    work.sink.manager.init_destination = SinkStart;
    work.sink.manager.empty_output_buffer = SinkGrow;
    work.sink.manager.term_destination = SinkEnd;
    out.dest = &work.sink.manager;
    return true;
}

// The turned picture's whole pixels.
void MakeTurnedPixels(Work& work, int orientation)
{
    const Plane& from = work.source[0];
    const auto channels = static_cast<std::size_t>(work.in.output_components);
    const bool quarter = orientation >= 5;
    const std::size_t width = quarter ? from.height : from.width;
    const std::size_t height = quarter ? from.width : from.height;
    work.turned.resize(1);
    work.turned[0].Allocate(width, height, width * channels, height);
    TurnPlane(from, work.turned[0], orientation, channels);
    work.source[0] = Plane();
}

bool WritePixels(Work& work)
{
    if (setjmp(work.outError.jump))
        return false;
    jpeg_compress_struct& out = work.out;
    jpeg_start_compress(&out, TRUE);
    while (out.next_scanline < out.image_height) {
        if (jpeg_write_scanlines(&out, &work.turned[0].rowStarts[out.next_scanline], 1) != 1)
            return false;
    }
    jpeg_finish_compress(&out);
    return true;
}

// Room for every component of the turned picture, whole MCUs of it, filled.
void MakeTurnedPlanes(Work& work, int orientation)
{
    const jpeg_compress_struct& out = work.out;
    std::size_t maxH = 1;
    std::size_t maxV = 1;
    for (int c = 0; c < out.num_components; ++c) {
        maxH = std::max(maxH, static_cast<std::size_t>(out.comp_info[c].h_samp_factor));
        maxV = std::max(maxV, static_cast<std::size_t>(out.comp_info[c].v_samp_factor));
    }
    const std::size_t mcuColumns = RoundUp(out.image_width, maxH * DCTSIZE) / (maxH * DCTSIZE);
    const std::size_t mcuRows = RoundUp(out.image_height, maxV * DCTSIZE) / (maxV * DCTSIZE);
    const bool quarter = orientation >= 5;
    work.turned.resize(work.source.size());
    for (std::size_t c = 0; c < work.turned.size(); ++c) {
        const Plane& from = work.source[c];
        const auto h = static_cast<std::size_t>(out.comp_info[c].h_samp_factor);
        const auto v = static_cast<std::size_t>(out.comp_info[c].v_samp_factor);
        work.turned[c].Allocate(quarter ? from.height : from.width,
                                quarter ? from.width : from.height, mcuColumns * h * DCTSIZE,
                                mcuRows * v * DCTSIZE);
        TurnPlane(from, work.turned[c], orientation, 1);
        // The source's samples are not needed again.
        work.source[c] = Plane();
    }
}

bool WritePlanes(Work& work)
{
    if (setjmp(work.outError.jump))
        return false;
    jpeg_compress_struct& out = work.out;
    jpeg_start_compress(&out, TRUE);
    const auto rowsPerCall = static_cast<JDIMENSION>(out.max_v_samp_factor * DCTSIZE);
    for (std::size_t mcuRow = 0; out.next_scanline < out.image_height; ++mcuRow) {
        for (std::size_t c = 0; c < work.turned.size(); ++c) {
            const auto v = static_cast<std::size_t>(out.comp_info[c].v_samp_factor);
            work.image[c] = &work.turned[c].rowStarts[mcuRow * v * DCTSIZE];
        }
        if (jpeg_write_raw_data(&out, work.image.data(), rowsPerCall) == 0)
            return false;
    }
    jpeg_finish_compress(&out);
    return true;
}

} // namespace

std::optional<std::string> TurnJpegWithItsOwnTables(std::string_view jpeg, int orientation)
{
    if (orientation < 1 || orientation > 8)
        return std::nullopt;
    Work work;
    // Within the bound the helper decodes within: the planes, and the turned ones, hold about
    // the picture's samples each.
    if (!ReadHeader(work, jpeg) ||
        !Ombrelic::FitsDecodeBound(work.in.image_width, work.in.image_height,
                                   static_cast<std::uint64_t>(work.in.num_components) * 8))
        return std::nullopt;
    // The stored planes where their grids turn exactly: no resampling, and every block that the
    // turn keeps whole comes back nearly as it was. Else whole pixels, resampled once each way.
    const bool raw = TurnsPlanesExactly(work.in, orientation);
    if (!StartReading(work, raw))
        return std::nullopt;
    if (raw)
        AllocateSource(work);
    else
        AllocatePixels(work);
    if (!(raw ? ReadPlanes(work) : ReadPixels(work)) ||
        !SetUpCompression(work, orientation >= 5, raw))
        return std::nullopt;
    if (raw)
        MakeTurnedPlanes(work, orientation);
    else
        MakeTurnedPixels(work, orientation);
    if (!(raw ? WritePlanes(work) : WritePixels(work)))
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(work.sink.bytes.data()), work.sink.used);
}

} // namespace OmbrelicHelper
