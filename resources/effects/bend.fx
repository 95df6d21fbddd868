# Bend: the picture bends about "Center" like a stalk held at its root: a point at square
# distance r turns by "Angle" * r * (1 + "Bend" * r), so the centre stays put and the far
# parts swing most. "Scale" is (aspect / S, 1 / S, S / aspect, S): into square units and back.
# "Main" draws the effect's own grid (its region only), "MainFX" the picture quad. "Mask"
# keeps the bend to its region, showing "Beneath" (the background, bound only with a mask)
# where it shuts the bend out. The vertices carry the square-unit place about the centre.
# "Main" (over the picture alone) is blended by the mask instead: where the mask shuts the
# effect out, whatever was drawn before it stays as it is.
# Parameters: Background, Beneath, Mask; Scale (4), Center (2), Angle, Bend, MaskOn.
# "MainUnmasked" and "MainFXUnmasked" draw the same without a mask: no mask lookups at all.

sampler Background linear clamp
sampler Beneath linear clamp
sampler Mask linear clamp

technique Main
  pass
    blend srcalpha invsrcalpha
    cull none
    depth off
    vertex relative
    fragment bend_over

technique MainUnmasked
  pass
    blend off
    cull none
    depth off
    vertex relative
    fragment bend_unmasked

technique MainFX
  pass
    blend off
    cull none
    depth off
    vertex relative
    fragment bend

technique MainFXUnmasked
  pass
    blend off
    cull none
    depth off
    vertex relative
    fragment bend_unmasked

glsl common
uniform vec4 Scale;
uniform vec2 Center;
uniform sampler2D Background;
uniform float Angle;
uniform float Bend;
// The picture mirrored beyond its edges, worked out here: a clamped sampler costs a software
// rasteriser less than a mirroring one.
vec2 Mirrored(vec2 uv) { return 1.0 - abs(1.0 - mod(uv, 2.0)); }
// sin(2 pi x) to within 0.001: a refined parabola over each period, far cheaper than sin()
// on a software rasteriser. Its cosine is SinTurns(x + 0.25).
float SinTurns(float x) {
  float u = fract(x) * 2.0 - 1.0;
  float p = 4.0 * u * (1.0 - abs(u));
  return -(p + 0.225 * (p * abs(p) - p));
}
// What the effect draws at this pixel, before the mask.
vec3 Drawn() {
  vec2 uv = v_texcoord0.xy;
  vec2 p = v_texcoord0.zw;
  float r = length(p);
  float turns = -Angle * r * (1.0 + Bend * r) * 0.15915494;
  float s = SinTurns(turns), co = SinTurns(turns + 0.25);
  vec2 q = vec2(p.x * co - p.y * s, p.x * s + p.y * co);
  vec3 c = texture(Background, Mirrored(Center + q * Scale.zw)).rgb;
  return c;
}
end

glsl relative
void main() {
  // As the device places geometry: depth 0..1 to -1..1, the half-pixel centre offset,
  // framebuffer rows from the top.
  vec4 clip = u_proj * (u_worldView * vec4(a_position.xyz, 1.0));
  clip.z = clip.z * 2.0 - clip.w;
  clip.x += clip.w / u_target.x;
  clip.y = -clip.y + clip.w / u_target.y;
  gl_Position = clip;
  v_diffuse = vec4(1.0);
  v_specular = vec3(0.0);
  v_texcoord0 = vec4(a_tex0, (a_tex0 - Center) * Scale.xy);
  v_texcoord1 = vec4(0.0, 0.0, 0.0, 1.0);
}
end

glsl bend
uniform sampler2D Beneath;
uniform sampler2D Mask;
uniform float MaskOn;
void main() {
  vec2 uv = v_texcoord0.xy;
  vec3 c = Drawn();
  float m = MaskOn > 0.5 ? texture(Mask, uv).r : 1.0;
  o_color = vec4(mix(texture(Beneath, uv).rgb, c, m), 1.0);
}
end

glsl bend_over
uniform sampler2D Mask;
uniform float MaskOn;
void main() {
  vec2 uv = v_texcoord0.xy;
  vec3 c = Drawn();
  float m = MaskOn > 0.5 ? texture(Mask, uv).r : 1.0;
  o_color = vec4(c, m);
}
end

glsl bend_unmasked
void main() { o_color = vec4(Drawn(), 1.0); }
end
