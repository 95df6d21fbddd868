# Expand: a soft lens about "center". "amplitude" x swells the picture out of the centre,
# y draws it in; the lens fades out with the square-unit distance ("Scale" sets its size),
# so the edges of the picture stay where they are.
# Parameters: Background, Mask; Scale (2), amplitude (2), center (2), MaskOn.

sampler Background linear mirror
sampler Mask linear clamp

technique Main
  pass
    blend off
    cull none
    depth off
    fragment expand

technique MainFX
  pass
    blend off
    cull none
    depth off
    fragment expand

glsl expand
uniform sampler2D Background;
uniform sampler2D Mask;
uniform vec2 Scale;
uniform vec2 amplitude;
uniform vec2 center;
uniform float MaskOn;
void main() {
  vec2 uv = v_texcoord0.xy;
  vec2 p = (uv - center) * Scale;
  float w = exp(-3.0 * dot(p, p));
  float k = 1.0 - amplitude.x * w + amplitude.y * w;
  vec3 c = texture(Background, center + (uv - center) * k).rgb;
  float m = MaskOn > 0.5 ? texture(Mask, uv).r : 1.0;
  o_color = vec4(mix(texture(Background, uv).rgb, c, m), 1.0);
}
end
