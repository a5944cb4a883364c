"""Drawing style shared by every layer: a piece is a union of shapes with one soft
outline, a flat fill and a rim shadow on the lower right (light from the upper
left). Neutral pieces are near-white so that a multiplicative tint colours them."""
from geom import W, H, f


class Style:
    def __init__(self, fill, line, shade, sw=3.0, light=None):
        self.fill, self.line, self.shade, self.sw = fill, line, shade, sw
        self.light = light


NEUTRAL = Style("#f8f8f8", "#8a8a8a", "#d4d4d4", 3.0, light="#ffffff")
NEUTRAL_SOFT = Style("#fbfbfb", "#9a9a9a", "#e0e0e0", 2.6, light="#ffffff")
METAL = Style("#f4f4f4", "#8f8f8f", "#c8c8c8", 2.0, light="#ffffff")
HAIR = Style("#eeeeee", "#7c7c7c", "#c9c9c9", 3.0, light="#ffffff")

_uid = [0]


def uid(prefix):
    _uid[0] += 1
    return f"{prefix}{_uid[0]}"


def _paths(ds, attrs=""):
    return "".join(f'<path d="{d}"{attrs}/>' if not d.startswith("<") else d for d in ds)


def piece(ds, st, details="", shade=(-6, -5), key="p", highlight="", detail_clip=True):
    """ds: list of path data strings (or raw shape elements) forming one piece."""
    cid = uid(key)
    shapes = _paths(ds)
    sw = st.sw
    out = [
        f'<g fill="{st.line}" stroke="{st.line}" stroke-width="{f(sw * 2)}" stroke-linejoin="round">{shapes}</g>',
        f'<clipPath id="{cid}">{shapes}</clipPath>',
        f'<g clip-path="url(#{cid})">',
        f'<rect x="-50" y="-50" width="{W + 100}" height="{H + 100}" fill="{st.shade}"/>',
    ]
    if shade:
        out.append(f'<g fill="{st.fill}" transform="translate({f(shade[0])},{f(shade[1])})">{shapes}</g>')
    else:
        out.append(f'<g fill="{st.fill}">{shapes}</g>')
    if highlight:
        out.append(highlight)
    if detail_clip and details:
        out.append(details)
    out.append("</g>")
    if details and not detail_clip:
        out.append(details)
    return "".join(out)


def lines(ds, color, width=2.0, opacity=1.0, cap="round"):
    op = f' stroke-opacity="{opacity}"' if opacity != 1.0 else ""
    return (f'<g fill="none" stroke="{color}" stroke-width="{f(width)}" stroke-linecap="{cap}" '
            f'stroke-linejoin="round"{op}>' + "".join(f'<path d="{d}"/>' for d in ds) + "</g>")


def fills(ds, color, opacity=1.0):
    op = f' fill-opacity="{opacity}"' if opacity != 1.0 else ""
    return f'<g fill="{color}"{op}>' + _paths(ds) + "</g>"


def svg_doc(content, w=W, h=H, view=None):
    vb = view or f"0 0 {w} {h}"
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="{vb}">'
            f"{content}</svg>\n")


def tint_filter(fid, rgba_hex):
    """A filter multiplying each channel by the tint colour (what the engine does
    to a tinted sprite)."""
    h = rgba_hex.lstrip("#")
    r, g, b = (int(h[i:i + 2], 16) / 255 for i in (0, 2, 4))
    a = int(h[6:8], 16) / 255 if len(h) >= 8 else 1.0
    return (f'<filter id="{fid}" color-interpolation-filters="sRGB" x="-64" y="-64" width="{W + 128}" height="{H + 128}" '
            f'filterUnits="userSpaceOnUse">'
            f'<feColorMatrix type="matrix" values="{r:.4f} 0 0 0 0 0 {g:.4f} 0 0 0 0 0 {b:.4f} 0 0 0 0 0 {a:.4f} 0"/>'
            f"</filter>")
