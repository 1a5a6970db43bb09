/* The variant chain with libvips, for bench/VariantsBench.sh: reads lines of
 *   SOURCE OUTPUT FLIP ROTATE ANGLE CROP GAMMA BRIGHTNESS CONTRAST
 * from standard input (the draws of an ombrelic-cli manifest) and makes each copy the way a
 * libvips user would: flip, rotation about the centre at the same size with mirrored edges
 * (bicubic), the crop of CROP pixels from every edge scaled back to full size (cubic), then gamma,
 * brightness and contrast as byte tables, saved as JPEG at quality 75. libvips spreads each
 * copy over its own threads (VIPS_CONCURRENCY, by default every core).
 * Build: cc VariantsVips.c $(pkg-config --cflags --libs vips) -lm */
#include <math.h>
#include <stdio.h>
#include <string.h>
#include <vips/vips.h>

static unsigned char Clamp(double value)
{
    if (value < 0)
        return 0;
    if (value > 255)
        return 255;
    return (unsigned char)(value + 0.5);
}

/* Maps every sample of *image through a 256-entry table. */
static int MapTable(VipsImage** image, const unsigned char table[256])
{
    VipsImage* lut = vips_image_new_from_memory_copy(table, 256, 256, 1, 1, VIPS_FORMAT_UCHAR);
    VipsImage* out = NULL;
    if (lut == NULL)
        return -1;
    const int result = vips_maplut(*image, &out, lut, NULL);
    g_object_unref(lut);
    if (result != 0)
        return -1;
    g_object_unref(*image);
    *image = out;
    return 0;
}

static int Replace(VipsImage** image, VipsImage* out, int result)
{
    if (result != 0)
        return -1;
    g_object_unref(*image);
    *image = out;
    return 0;
}

static int MakeCopy(const char* source, const char* output, int flip, int rotate, double angle,
                    int crop, double gamma, double brightness, double contrast)
{
    VipsImage* image = vips_image_new_from_file(source, "access", VIPS_ACCESS_RANDOM, NULL);
    VipsImage* out = NULL;
    if (image == NULL)
        return -1;
    const int width = vips_image_get_width(image);
    const int height = vips_image_get_height(image);
    if (flip && Replace(&image, out, vips_flip(image, &out, VIPS_DIRECTION_HORIZONTAL, NULL)))
        goto fail;
    if (rotate) {
        /* The affine transform extends its input only by its interpolator's window: mirrored
         * margins wide enough for the corners of a 15 degree turn come first. */
        const int margin = (width + height) / 4;
        if (Replace(&image, out,
                    vips_embed(image, &out, margin, margin, width + 2 * margin, height + 2 * margin,
                               "extend", VIPS_EXTEND_MIRROR, NULL)))
            goto fail;
        const double radians = -angle * M_PI / 180.0; /* counter-clockwise, as the chain turns */
        const double c = cos(radians), s = sin(radians);
        VipsArrayInt* area = vips_array_int_newv(4, 0, 0, width, height);
        VipsInterpolate* bicubic = vips_interpolate_new("bicubic");
        const int result =
            vips_affine(image, &out, c, -s, s, c, "oarea", area, "idx", -(width / 2.0 + margin),
                        "idy", -(height / 2.0 + margin), "odx", width / 2.0, "ody", height / 2.0,
                        "interpolate", bicubic, NULL);
        vips_area_unref(VIPS_AREA(area));
        g_object_unref(bicubic);
        if (Replace(&image, out, result))
            goto fail;
    }
    if (crop > 0) {
        if (Replace(&image, out,
                    vips_extract_area(image, &out, crop, crop, width - 2 * crop, height - 2 * crop,
                                      NULL)))
            goto fail;
        if (Replace(&image, out,
                    vips_resize(image, &out, (double)width / (width - 2 * crop), "vscale",
                                (double)height / (height - 2 * crop), "kernel", VIPS_KERNEL_CUBIC,
                                NULL)))
            goto fail;
    }
    unsigned char table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = Clamp(255.0 * pow(i / 255.0, 1.0 / gamma));
    if (MapTable(&image, table))
        goto fail;
    for (int i = 0; i < 256; ++i)
        table[i] = Clamp(i * (1.0 + brightness / 100.0));
    if (MapTable(&image, table))
        goto fail;
    for (int i = 0; i < 256; ++i)
        table[i] = Clamp(128.0 + (i - 128.0) * (1.0 + contrast / 100.0));
    if (MapTable(&image, table))
        goto fail;
    if (vips_jpegsave(image, output, "Q", 75, NULL) != 0)
        goto fail;
    g_object_unref(image);
    return 0;
fail:
    g_object_unref(image);
    return -1;
}

int main(int argc, char** argv)
{
    if (VIPS_INIT(argv[0]))
        vips_error_exit(NULL);
    (void)argc;
    char source[4096], output[4096];
    int flip, rotate, crop;
    double angle, gamma, brightness, contrast;
    int failed = 0;
    while (scanf("%4095s %4095s %d %d %lf %d %lf %lf %lf", source, output, &flip, &rotate, &angle,
                 &crop, &gamma, &brightness, &contrast) == 9) {
        if (MakeCopy(source, output, flip, rotate, angle, crop, gamma, brightness, contrast)) {
            fprintf(stderr, "%s: %s\n", source, vips_error_buffer());
            vips_error_clear();
            failed = 1;
        }
    }
    vips_shutdown();
    return failed;
}
