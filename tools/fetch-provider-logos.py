#!/usr/bin/env python3
"""Takes the provider logos once from their npm packages and writes Resources/logos.

Run by hand when the set of logos changes; the build never runs it. The packages are installed
into a temporary folder with npm (never into the repository). Each logo is the package's
single-colour variant, recoloured white, since the mark draws it on a tinted tile and never tints
it. A file that needs what Qt's SVG renderer ignores (masks, filters, clip paths, patterns,
embedded images, gradients, style sheets) is refused, and that provider keeps its drawn mark.
"""
import argparse
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

LOBEHUB = ("@lobehub/icons-static-svg", "1.107.0")
SIMPLE_ICONS = ("simple-icons", "16.37.0")

# Provider id -> (package, file name in its icons folder). Ids without a free logo are left out.
SOURCES = {
    "codex": (LOBEHUB, "codex.svg"),
    "claude": (LOBEHUB, "claude.svg"),
    "cursor": (LOBEHUB, "cursor.svg"),
    "openrouter": (LOBEHUB, "openrouter.svg"),
    "gemini": (LOBEHUB, "gemini.svg"),
    "copilot": (LOBEHUB, "githubcopilot.svg"),
    "opencode": (LOBEHUB, "opencode.svg"),
    "antigravity": (LOBEHUB, "antigravity.svg"),
    "devin": (LOBEHUB, "devin.svg"),
    "zai": (LOBEHUB, "zai.svg"),
    "minimax": (LOBEHUB, "minimax.svg"),
    "kimi": (LOBEHUB, "kimi.svg"),
    "kilo": (LOBEHUB, "kilocode.svg"),
    "kiro": (LOBEHUB, "kiro.svg"),
    "vertex": (LOBEHUB, "vertexai.svg"),
    "amp": (LOBEHUB, "amp.svg"),
    "ollama": (LOBEHUB, "ollama.svg"),
    "jetbrains": (SIMPLE_ICONS, "jetbrains.svg"),
    "warp": (SIMPLE_ICONS, "warp.svg"),
    "elevenlabs": (LOBEHUB, "elevenlabs.svg"),
    "perplexity": (LOBEHUB, "perplexity.svg"),
    "mistral": (LOBEHUB, "mistral.svg"),
    "deepseek": (LOBEHUB, "deepseek.svg"),
    "deepinfra": (LOBEHUB, "deepinfra.svg"),
    "poe": (LOBEHUB, "poe.svg"),
    "chutes": (LOBEHUB, "chutes.svg"),
    "zed": (SIMPLE_ICONS, "zedindustries.svg"),
    "mistralcode": (LOBEHUB, "alibaba.svg"),
}

REFUSED = re.compile(r"<\s*(mask|filter|clipPath|pattern|image|foreignObject|linearGradient|radialGradient|style)\b"
                     r"|\b(mask|filter|clip-path)\s*=\s*\"url", re.IGNORECASE)
COLOUR_ATTRIBUTE = re.compile(r'\b(fill|stroke|color|stop-color)="(?!none")[^"]*"')
COLOUR_PROPERTY = re.compile(r"\b(fill|stroke|color|stop-color)\s*:\s*(?!none\b)[^;\"]+")
WHITE = "#FFFFFF"


def install(folder: pathlib.Path) -> None:
    specs = [f"{name}@{version}" for name, version in (LOBEHUB, SIMPLE_ICONS)]
    subprocess.run(["npm", "install", "--prefix", str(folder), "--no-audit", "--no-fund", "--no-save",
                    "--loglevel=error", *specs], check=True, stdout=subprocess.DEVNULL)


def recolour(svg: str) -> str:
    """The logo in white: every colour becomes white, the root fills white, sizes come from the viewBox."""
    svg = COLOUR_ATTRIBUTE.sub(lambda m: f'{m.group(1)}="{WHITE}"', svg)
    svg = COLOUR_PROPERTY.sub(lambda m: f"{m.group(1)}:{WHITE}", svg)
    root = re.search(r"<svg\b[^>]*>", svg)
    if not root:
        raise ValueError("no svg element")
    tag = root.group(0)
    view_box = re.search(r'viewBox="([^"]+)"', tag)
    if not view_box:
        raise ValueError("no viewBox")
    _, _, width, height = view_box.group(1).split()
    new_tag = re.sub(r'\s(width|height|style|role|fill)="[^"]*"', "", tag)
    new_tag = new_tag.replace("<svg", f'<svg width="{width}" height="{height}" fill="{WHITE}"', 1)
    svg = svg.replace(tag, new_tag, 1)
    # Each shape says its colour itself: Qt's renderer does not pass the root's fill down.
    svg = re.sub(r"<(path|circle|rect|ellipse|polygon|polyline)\b(?![^>]*\bfill=)", rf'<\1 fill="{WHITE}"', svg)
    return re.sub(r"<title>.*?</title>", "", svg, flags=re.DOTALL)


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", type=pathlib.Path,
                        default=pathlib.Path(__file__).resolve().parent.parent / "Resources" / "logos")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="tarnwick-logos-") as temp:
        folder = pathlib.Path(temp)
        install(folder)
        modules = folder / "node_modules"
        args.out.mkdir(parents=True, exist_ok=True)
        for old in args.out.glob("logo-*.svg"):
            old.unlink()
        for provider, ((package, _), name) in sorted(SOURCES.items()):
            svg = (modules / package / "icons" / name).read_text(encoding="utf-8")
            if REFUSED.search(svg):
                print(f"{provider}: {package}/{name} needs features Qt's SVG renderer ignores; left out",
                      file=sys.stderr)
                continue
            (args.out / f"logo-{provider}.svg").write_text(recolour(svg).strip() + "\n", encoding="utf-8")
        shutil.copyfile(modules / SIMPLE_ICONS[0] / "LICENSE.md", args.out / "LICENSE-simple-icons.md")
        shutil.copyfile(modules / SIMPLE_ICONS[0] / "DISCLAIMER.md", args.out / "DISCLAIMER-simple-icons.md")
    return 0


if __name__ == "__main__":
    sys.exit(main())
