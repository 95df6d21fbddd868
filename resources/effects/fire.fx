# Fire over the effect's own grid, placed by "WorldViewProj". Texture u runs from the base of
# the fire (the grid's first row) towards its tip, v across it. Three lookups of "Noise",
# scrolled up the flame by "c11", "c12", "c13" at different sizes, bend the lookup of the
# flame shape ("Pattern": bright and wide at the base, fading towards the tip) and break it
# into tongues. "Density" (-1 to 1) thickens or thins the flame, "Brightness" lifts its
# glow; the sides and the tip fade to nothing, so the grid's outline never shows. The heat
# runs from "ColorK1" to "ColorK1" + "ColorK2" and the result is added to what lies beneath,
# where "Mask" allows.
# The heat depends only on the place in the grid, so "Heat" works it out once a frame into
# a small target spanning the grid (across, along / "AlongEnd"), at about a third of the
# fire's size on screen each way; "Main" then looks it up once a pixel ("MainUnmasked": the same
# without a mask, no mask lookup at all).
# Parameters: Noise, Pattern, Mask, Heat; WorldViewProj, ViewProj (4 x 4), c11, c12, c13 (2
# each), ColorK1, ColorK2 (3 each), bg_scale_factor (2), Brightness, Density, MaskOn, AlongEnd.

sampler Noise linear wrap
sampler Pattern linear clamp
sampler Mask linear clamp
sampler Band linear clamp
sampler Heat linear clamp

technique Heat
  pass
    blend off
    cull none
    depth off
    fragment heat

technique Main
  pass
    blend srcalpha one
    cull none
    depth off
    vertex place
    fragment fire

technique MainUnmasked
  pass
    blend srcalpha one
    cull none
    depth off
    vertex place
    fragment fire_unmasked

# The flame layer's fire: a band of flames over its quad, base along the bottom edge (v 0.95)
# and u across; drawn with Noise, Pattern and c11 to c13 only, so its colours are its own.
technique AsEffect
  pass
    blend srcalpha one
    cull none
    depth off
    fragment band

# The same band in two steps, for the flame layer on our program: BandField draws it into a
# small target spanning the quad's texture space, BandFromField lays that over the quad with
# one lookup. The pattern's tongues span several screen pixels per texel, so a target of half
# the screen's resolution holds them, and the four lookups run over a quarter of the pixels.
technique BandField
  pass
    blend off
    cull none
    depth off
    fragment band

technique BandFromField
  pass
    blend srcalpha one
    cull none
    depth off
    fragment band_from_field

glsl common
uniform sampler2D Heat;
uniform vec3 ColorK1;
uniform vec3 ColorK2;
uniform float Brightness;
// The fire's colour and glow at this pixel, from its heat, before the mask.
vec4 Flame() {
  float heat = texture(Heat, v_texcoord0.xy).r;
  vec3 color = ColorK1 + ColorK2 * heat * heat;
  return vec4(color, clamp(heat * (0.7 + Brightness), 0.0, 1.0));
}
end

glsl place
uniform mat4 WorldViewProj;
uniform float AlongEnd;
void main() {
  // As the device places geometry: depth 0..1 to -1..1, the half-pixel centre offset,
  // framebuffer rows from the top.
  vec4 clip = WorldViewProj * vec4(a_position.xyz, 1.0);
  clip.z = clip.z * 2.0 - clip.w;
  clip.x += clip.w / u_target.x;
  clip.y = -clip.y + clip.w / u_target.y;
  gl_Position = clip;
  v_specular = vec3(0.0);
  v_diffuse = vec4(1.0);
  // The heat map's place: across, then along the flame scaled to 0..1.
  v_texcoord0 = vec4(a_tex0.y, a_tex0.x / AlongEnd, 0.0, 1.0);
  // The mask is a picture of the layer: its coordinates are the grid's position in it.
  v_texcoord1 = vec4(a_position.xy, 0.0, 1.0);
}
end

glsl heat
uniform sampler2D Noise;
uniform sampler2D Pattern;
uniform vec2 c11;
uniform vec2 c12;
uniform vec2 c13;
uniform float Density;
uniform float AlongEnd;
void main() {
  float across = v_texcoord0.x;             // 0 to 1
  float along = v_texcoord0.y * AlongEnd;   // base 0 to tip
  vec2 q = vec2(across, along);
  float n1 = texture(Noise, q * vec2(1.0, 0.8) - c11).r;
  float n2 = texture(Noise, q * vec2(2.0, 1.6) - c12).r;
  float n3 = texture(Noise, q * vec2(3.5, 2.8) - c13).r;
  float n = n1 * 0.5 + n2 * 0.3 + n3 * 0.2;
  // Tongues lean further the higher they are.
  float bendAcross = (n - 0.5) * 0.35 * along;
  float shape = texture(Pattern, vec2(across + bendAcross, along)).r;
  // Density scales the flame body and how soon the noise eats into it; it never lights the
  // grid where the shape is dark, so no trace of the grid's rectangle shows.
  float d = Density * 0.5;
  float heat = shape * (0.55 + 0.9 * n) * (1.0 + d) - (1.0 - n) * along * (0.6 - 0.4 * d);
  // The sides fade out whatever the noise bent into them.
  float sides = smoothstep(0.0, 0.14, across) * smoothstep(1.0, 0.86, across);
  heat = clamp(heat, 0.0, 1.0) * sides;
  o_color = vec4(heat, heat, heat, 1.0);
}
end

glsl fire
uniform sampler2D Mask;
uniform float MaskOn;
uniform vec2 MaskSize;
void main() {
  float m = 1.0;
  if (MaskOn > 0.5 && MaskSize.x > 0.0) m = texture(Mask, v_texcoord1.xy / MaskSize).r;
  vec4 c = Flame();
  o_color = vec4(c.rgb, c.a * m);
}
end

glsl fire_unmasked
void main() { o_color = Flame(); }
end

glsl band
uniform sampler2D Noise;
uniform sampler2D Pattern;
uniform vec2 c11;
uniform vec2 c12;
uniform vec2 c13;
void main() {
  float along = clamp(1.0 - v_texcoord0.y / 0.95, 0.0, 1.0);  // base 0 to tip
  float across = v_texcoord0.x;
  vec2 q = vec2(across * 4.0, along);
  float n1 = texture(Noise, q * vec2(1.0, 0.8) - c11).r;
  float n2 = texture(Noise, q * vec2(2.0, 1.6) - c12).r;
  float n3 = texture(Noise, q * vec2(3.5, 2.8) - c13).r;
  float n = n1 * 0.5 + n2 * 0.3 + n3 * 0.2;
  float bend = (n - 0.5) * 0.3 * along;
  // The pattern holds a row of tongues across its width; its top row is their base.
  float shape = texture(Pattern, vec2(across + bend * 0.25, along)).r;
  float heat = clamp(shape * (0.5 + n) - (1.0 - n) * along * 0.5, 0.0, 1.0);
  vec3 color = vec3(1.0, 0.22, 0.02) + vec3(0.0, 0.78, 0.55) * heat * heat;
  o_color = vec4(color, clamp(heat * 1.1, 0.0, 1.0));
}
end

glsl band_from_field
uniform sampler2D Band;
void main() {
  o_color = texture(Band, vec2(v_texcoord0.x, v_texcoord0.y / 0.95));
}
end
