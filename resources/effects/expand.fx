# Expand: a soft lens about "center". "amplitude" x swells the picture out of the centre,
# y draws it in; the lens fades out with the square-unit distance ("Scale" sets its size),
# so the edges of the picture stay where they are. "Mask" keeps the lens to its region,
# showing "Beneath" (the background, bound only with a mask) where it shuts the lens out.
# The vertices carry the place relative to the centre (linear); each pixel weighs it by the
# lens and makes one lookup.
# "Main" (over the picture alone) is blended by the mask instead: where the mask shuts the
# effect out, whatever was drawn before it stays as it is.
# Parameters: Background, Beneath, Mask; Scale (2), amplitude (2), center (2), MaskOn.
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
    fragment expand_over

technique MainUnmasked
  pass
    blend off
    cull none
    depth off
    vertex relative
    fragment expand_unmasked

technique MainFX
  pass
    blend off
    cull none
    depth off
    vertex relative
    fragment expand

technique MainFXUnmasked
  pass
    blend off
    cull none
    depth off
    vertex relative
    fragment expand_unmasked

glsl common
uniform sampler2D Background;
uniform vec2 amplitude;
// What the effect draws at this pixel, before the mask.
vec3 Drawn() {
  vec2 uv = v_texcoord0.xy;
  vec2 p = v_texcoord0.zw;
  float w = exp(-3.0 * dot(p, p));
  vec3 c = texture(Background, uv + v_texcoord1.xy * ((amplitude.y - amplitude.x) * w)).rgb;
  return c;
}
end

glsl relative
uniform vec2 Scale;
uniform vec2 center;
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
  // xy: the picture's place; zw: the same relative to the centre, in square units.
  v_texcoord0 = vec4(a_tex0, (a_tex0 - center) * Scale);
  v_texcoord1 = vec4(a_tex0 - center, 0.0, 1.0);
}
end

glsl expand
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

glsl expand_over
uniform sampler2D Mask;
uniform float MaskOn;
void main() {
  vec2 uv = v_texcoord0.xy;
  vec3 c = Drawn();
  float m = MaskOn > 0.5 ? texture(Mask, uv).r : 1.0;
  o_color = vec4(c, m);
}
end

glsl expand_unmasked
void main() { o_color = vec4(Drawn(), 1.0); }
end
